#!/usr/bin/env bash
# A script in a window waits while the battle is paused and goes on: the run reaches its quit.
# Usage: bash wait-while-paused.sh HEXFRAY_BINARY   (exit 77: no xvfb-run)
set -euo pipefail
hexfray=${1:?usage: bash wait-while-paused.sh HEXFRAY_BINARY}
for tool in xvfb-run xauth; do
  command -v "$tool" >/dev/null || { echo "wait-while-paused: needs $tool" >&2; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Under the sanitizers the window's system libraries keep memory to the end.
export SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$here/../../frontend/lsan.supp"

# A wait that never returned would hold the window open for good: the bound ends such a run.
status=0
xvfb-run -a -n $((100 + $$ % 800)) -s '-screen 0 1080x1920x24' \
  timeout 120 "$hexfray" --offline --save "$work/save.db" --script "$here/wait-while-paused.txt" \
  >/dev/null 2>"$work/said" || status=$?
if [[ $status -eq 124 ]]; then
  echo "wait-while-paused: the script never got past its wait in the paused battle" >&2
  exit 1
fi
[[ $status -eq 0 ]] || { echo "wait-while-paused: exit $status: $(cat "$work/said")" >&2; exit 1; }
