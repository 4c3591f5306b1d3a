#!/usr/bin/env bash
# A run killed with SIGKILL on the map after winning level 1 loses nothing: a second run on the
# same save opens with level 1's stars, the coins and "LastLevel" as the first run left them.
# Usage: bash killed-on-the-map.sh HEXFRAY_BINARY
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/killed-run.sh" "$@"

# The first run plays the whole loop, reports the map with a dump and idles there until killed.
idle_after "$here/../scripts/whole-loop.txt" >"$work/first.txt"
kill_at_first_dump "$work/first.txt" "before it reached the map" "on the map"

"$hexfray" --headless --offline --save "$save" --script "$here/after-kill.txt"
