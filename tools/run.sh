#!/usr/bin/env bash
# Sets up, builds what playing needs and starts the game: a window when there is a display,
# otherwise the headless demo. Arguments go to the game (try --help).
# Environment: HEXFRAY_BUILD_DIR (default build/release, relative to the repository) and
# HEXFRAY_BUILD_TYPE (default Release), so that a build made by tools/test.sh can be reused.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/setup.sh"

build="${HEXFRAY_BUILD_DIR:-build/release}"
[[ "$build" == /* ]] || build="$root/$build"

# Build output goes to stderr so that the game's own output can be piped.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${HEXFRAY_BUILD_TYPE:-Release}" >&2
cmake --build "$build" --target hexfray >&2

exec "$build/app/hexfray" "$@"
