#!/usr/bin/env bash
# Sets up, builds the release and starts the game: a window when there is a display, otherwise
# the headless demo. Arguments go to the game (try --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/setup.sh"
# Build output goes to stderr so that the game's own output can be piped.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$root/build/release" >&2

exec "$root/build/release/hexfray" "$@"
