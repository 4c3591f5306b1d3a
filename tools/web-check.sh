#!/usr/bin/env bash
# The test that keeps every change portable: compiles and links the game for the browser into
# the given folder. Skipped (exit 77) where the web libraries have not been built
# (tools/web-deps.sh) and in CI, whose own web step builds and tries the whole page.
# Usage: bash tools/web-check.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/web-common.sh"
build="${1:?usage: web-check.sh BUILD_DIR}"

if [[ "${CI:-}" == true ]]; then
  echo "web-check: CI builds the web version in a step of its own" >&2
  exit 77
fi
if ! command -v em++ >/dev/null || [[ ! -f "$web_prefix/complete" ]]; then
  echo "web-check: no web libraries here (bash tools/web-deps.sh makes them); skipped" >&2
  exit 77
fi
HEXFRAY_WEB_BUILD_DIR="$build" exec bash "$root/tools/web.sh" --code-only
