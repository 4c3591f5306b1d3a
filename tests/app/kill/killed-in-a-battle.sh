#!/usr/bin/env bash
# A run killed with SIGKILL in a battle opened from the map, at whatever frame the signal lands,
# leaves the battle to resume: a second run on the same save resumes it and plays on.
# Usage: bash killed-in-a-battle.sh HEXFRAY_BINARY
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/killed-run.sh" "$@"

idle_after "$here/battle-from-the-map.txt" >"$work/first.txt"
kill_at_first_dump "$work/first.txt" "before the battle paused" "in the battle"

"$hexfray" --headless --offline --save "$save" --script "$here/after-battle-kill.txt"
