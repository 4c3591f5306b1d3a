#!/usr/bin/env bash
# A game started from a desktop has no terminal: what it says before its first frame shows in a
# message box as well. A damaged save at the game's own path is kept aside, the box says so and
# the game goes on once it is closed; a --save path that holds no save ends the run (exit 2) once
# its box is closed, and so does a broken art manifest; headless, no box is ever shown.
# Usage: bash startup-box.sh HEXFRAY_BINARY   (exit 77: no xvfb-run, xdotool or xwininfo here)
set -euo pipefail
hexfray=${1:?usage: bash startup-box.sh HEXFRAY_BINARY}
for tool in xvfb-run xauth xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "startup-box: needs $tool" >&2; exit 77; }
done
if [[ -z ${HEXFRAY_BOX_DISPLAY:-} ]]; then
  export HEXFRAY_BOX_DISPLAY=1
  exec xvfb-run -a -n $((100 + $$ % 800)) -s '-screen 0 1080x1920x24' bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
# A sanitized build: what the window's system libraries keep for good is not the game's leak.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../frontend" && pwd)/lsan.supp"
own="$work/data/hexfray/save.db"

fail() {
  echo "startup-box: $*" >&2
  exit 1
}

# The id of the box titled $1 once it shows, or nothing once process $2 has ended without one.
box_of() {
  local id=""
  while [[ -z $id ]] && kill -0 "$2" 2>/dev/null; do
    id=$(xwininfo -root -tree | awk -v title="\"$1\":" 'index($0, title) {print $1; exit}')
  done
  echo "$id"
}

# run_window TITLE CODE ARGS...: the game in a window shows the box TITLE, which the player closes
# with Enter, and then ends with exit code CODE.
run_window() {
  local title=$1 code=$2 pid id status=0
  shift 2
  "$hexfray" --offline "$@" 2>"$work/said" &
  pid=$!
  id=$(box_of "$title" "$pid")
  [[ -n $id ]] || fail "no box \"$title\" for $*"
  xdotool windowfocus --sync "$id" key Return
  wait "$pid" || status=$?
  [[ $status -eq $code ]] || fail "exit $status, not $code, for $*: $(cat "$work/said")"
}

mkdir -p "$(dirname "$own")"
head -c 5000 /dev/urandom >"$own"
run_window "Hexfray: please note" 0 --screenshot "$work/shot.png" --at 0.5
grep -q "could not be read (it holds something that is not a save); it was kept as" "$work/said" ||
  fail "the damaged save was not told: $(cat "$work/said")"
ls "$own".corrupt-* >/dev/null 2>&1 || fail "the damaged save was not kept aside"
[[ -s "$work/shot.png" ]] || fail "the game did not go on after the box"

echo "my notes, not a save" >"$work/notes.txt"
run_window "Hexfray cannot start" 2 --save "$work/notes.txt"
[[ $(cat "$work/notes.txt") == "my notes, not a save" ]] || fail "the named file was changed"

# A broken art manifest: the window opens, cannot draw, and says why.
cp -r "$(dirname "$0")/../../../assets" "$work/assets"
cp -r "$(dirname "$hexfray")/../data" "$work/assets/data"
echo '{"pictures": 7' >"$work/assets/art.json"
HEXFRAY_ASSETS="$work/assets" run_window "Hexfray cannot start" 2 --save "$work/other.db"
grep -q "art.json: line 1" "$work/said" || fail "the manifest's fault was not told: $(cat "$work/said")"

head -c 5000 /dev/urandom >"$own"
"$hexfray" --headless --offline --screenshot "$work/headless.png" --at 0.1 2>/dev/null &
pid=$!
id=$(box_of "Hexfray: please note" "$pid")
[[ -z $id ]] || { xdotool windowfocus --sync "$id" key Return; fail "a headless run showed a box"; }
wait "$pid" || fail "the headless run failed"
