#!/usr/bin/env bash
# A run killed with SIGKILL on the map after winning level 1 loses nothing: a second run on the
# same save opens with level 1's stars, the coins and "LastLevel" as the first run left them.
# Usage: bash killed-on-the-map.sh HEXFRAY_BINARY
set -euo pipefail
hexfray=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$work/save.db"

# The first run plays the whole loop, reports the map with a dump and idles there until killed.
{
  cat "$here/../scripts/whole-loop.txt"
  printf 'dump\nwait 600\n'
} >"$work/first.txt"
mkfifo "$work/out"
"$hexfray" --headless --offline --save "$save" --script "$work/first.txt" >"$work/out" &
pid=$!
if ! read -r _ <"$work/out"; then
  status=0
  wait "$pid" || status=$?
  echo "killed-on-the-map: the first run ended (exit $status) before it reached the map" >&2
  exit 1
fi
kill -KILL "$pid"
status=0
wait "$pid" || status=$?
if [[ $status -ne 137 ]]; then
  echo "killed-on-the-map: the first run was not killed on the map (exit $status)" >&2
  exit 1
fi

"$hexfray" --headless --offline --save "$save" --script "$here/after-kill.txt"
