#!/usr/bin/env bash
# The player's record outlives a SIGKILL: a run wins levels 1 and 2 and loses level 3, reports
# its record and is killed while it plays on; a second run on the same save shows the same record
# on the menu's panel.
# Usage: bash record-survives-a-kill.sh HEXFRAY_BINARY
set -euo pipefail
hexfray=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$work/save.db"

{
  cat "$here/../scripts/record.txt"
  printf 'dump\nwait 600\n'
} >"$work/first.txt"
mkfifo "$work/out"
"$hexfray" --headless --offline --save "$save" --script "$work/first.txt" >"$work/out" &
pid=$!
if ! read -r _ <"$work/out"; then
  status=0
  wait "$pid" || status=$?
  echo "record-survives-a-kill: the first run ended (exit $status) before its record" >&2
  exit 1
fi
kill -KILL "$pid"
status=0
wait "$pid" || status=$?
if [[ $status -ne 137 ]]; then
  echo "record-survives-a-kill: the first run was not killed while playing (exit $status)" >&2
  exit 1
fi

"$hexfray" --headless --offline --save "$save" --script "$here/record-after-kill.txt"
