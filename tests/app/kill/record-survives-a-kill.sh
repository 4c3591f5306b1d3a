#!/usr/bin/env bash
# The player's record outlives a SIGKILL: a run wins levels 1 and 2 and loses level 3, reports
# its record and is killed while it plays on; a second run on the same save shows the same record
# on the menu's panel.
# Usage: bash record-survives-a-kill.sh HEXFRAY_BINARY
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/killed-run.sh" "$@"

idle_after "$here/../scripts/record.txt" >"$work/first.txt"
kill_at_first_dump "$work/first.txt" "before its record" "while playing"

"$hexfray" --headless --offline --save "$save" --script "$here/record-after-kill.txt"
