#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
# Environment: HEXFRAY_BUILD_DIR (default build/test, relative to the repository),
# HEXFRAY_BUILD_TYPE (default Debug), HEXFRAY_WERROR and HEXFRAY_SANITIZE (ON or OFF).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/setup.sh"

build="${HEXFRAY_BUILD_DIR:-build/test}"
[[ "$build" == /* ]] || build="$root/$build"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE="${HEXFRAY_BUILD_TYPE:-Debug}" \
  -DHEXFRAY_WERROR="${HEXFRAY_WERROR:-OFF}" \
  -DHEXFRAY_SANITIZE="${HEXFRAY_SANITIZE:-OFF}"
cmake --build "$build"

# No test may make a sound; tests that need a display start their own server.
export SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
