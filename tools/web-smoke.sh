#!/usr/bin/env bash
# The web build's smoke test: headless Chromium shows the page that tools/web.sh built, a touch
# drag counts a move, a crashed tab keeps the save and resumes its battle; then a save exported
# on one phone is imported on another. Prints its figures; leaves a screenshot beside the page
# (smoke.png).
# Environment: HEXFRAY_WEB_BUILD_DIR (default build/web), HEXFRAY_CHROMIUM (default chromium).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/web-common.sh"

build="${HEXFRAY_WEB_BUILD_DIR:-build/web}"
[[ "$build" == /* ]] || build="$root/$build"
[[ -f "$build/site/index.html" ]] || {
  echo "web-smoke: no page in $build/site; run tools/web.sh --build-only first" >&2
  exit 1
}
[[ -n "${HEXFRAY_CHROMIUM:-}" ]] || web_install chromium nodejs
node "$root/tests/web/smoke.js" "$build/site" "$build/smoke.png"
exec node "$root/tests/web/savefile.js" "$build/site"
