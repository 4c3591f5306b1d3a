#!/usr/bin/env bash
# A run killed with SIGKILL right after buying in the menu loses nothing: a second run on the
# same save finds the coins spent and the upgrade and sword bought.
# Usage: bash killed-after-purchase.sh HEXFRAY_BINARY
set -euo pipefail
hexfray=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$work/save.db"

mkfifo "$work/out"
"$hexfray" --headless --offline --save "$save" --script "$here/purchase.txt" >"$work/out" &
pid=$!
# The dump's first line comes once the purchase's frame, and its commit, are done.
if ! read -r _ <"$work/out"; then
  status=0
  wait "$pid" || status=$?
  echo "killed-after-purchase: the first run ended (exit $status) before its purchases" >&2
  exit 1
fi
kill -KILL "$pid"
status=0
wait "$pid" || status=$?
if [[ $status -ne 137 ]]; then
  echo "killed-after-purchase: the first run was not killed after its purchases (exit $status)" >&2
  exit 1
fi

"$hexfray" --headless --offline --save "$save" --script "$here/after-purchase.txt"
