#!/usr/bin/env bash
# A game started from a desktop has no terminal: what it says before its first frame shows in a
# message box as well. A damaged save at the game's own path is kept aside, the box says so and
# the game goes on once it is closed; a --save path that holds no save ends the run (exit 2) once
# its box is closed, and so does a broken art manifest; headless, no box is ever shown.
# Usage: bash startup-box.sh HEXFRAY_BINARY   (exit 77: no xvfb-run, xev, xwininfo or xdotool)
set -euo pipefail
hexfray=${1:?usage: bash startup-box.sh HEXFRAY_BINARY}
for tool in xvfb-run xauth xev xprop xwininfo xdotool stdbuf; do
  command -v "$tool" >/dev/null || { echo "startup-box: needs $tool" >&2; exit 77; }
done
if [[ -z ${HEXFRAY_BOX_DISPLAY:-} ]]; then
  export HEXFRAY_BOX_DISPLAY=1
  exec xvfb-run -a -n $((100 + $$ % 800)) -s '-screen 0 1080x1920x24' bash "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
# Under the sanitizers the window's system libraries keep memory to the end, as in the window tests.
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" \
  LSAN_OPTIONS="suppressions=$here/../../frontend/lsan.supp"
own="$work/data/hexfray/save.db"

fail() {
  echo "startup-box: $*" >&2
  exit 1
}

# The display's own events, one line each on fd 3: the id of every window as it is mapped, and
# "ended CODE" from each run below. Waiting on them needs no clock.
mkfifo "$work/events"
exec 3<>"$work/events"
stdbuf -oL xev -root -event substructure -event property | while read -r event; do
  [[ $event == PropertyNotify* || $event == MapNotify* ]] || continue
  read -r what || break  # the event's second line names the atom or the window
  if [[ $event == PropertyNotify* ]]; then
    [[ $what != *HEXFRAY_READY* ]] || echo ready
  else
    what=${what#*window }
    echo "${what%%,*}"
  fi
done >&3 &
# xev listens once it sees a mark set on the root window after it started.
while :; do xprop -root -f HEXFRAY_READY 8s -set HEXFRAY_READY 1; done &
marking=$!
until read -r line <&3 && [[ $line == ready ]]; do :; done
kill "$marking"
wait "$marking" 2>/dev/null || true

# run EXPECTED_BOX CODE ARGS...: the game's run, in which the player closes the box titled
# EXPECTED_BOX with Enter ("" for none may show), ends with exit code CODE.
run() {
  local title=$1 code=$2 line shown="" status
  shift 2
  ("$hexfray" --offline "$@" 2>"$work/said" && echo "ended 0" >&3 || echo "ended $?" >&3) &
  while read -r line <&3; do
    [[ $line == ended* ]] && { status=${line#ended }; break; }
    [[ $line == 0x* ]] || continue
    local name
    name=$(xwininfo -id "$line" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
    [[ $name == "Hexfray"?* ]] || continue
    shown=$name
    xdotool windowfocus --sync "$line" key Return
  done
  [[ $shown == "$title" ]] || fail "the box shown was \"$shown\", not \"$title\", for $*"
  [[ $status -eq $code ]] || fail "exit $status, not $code, for $*: $(cat "$work/said")"
}

mkdir -p "$(dirname "$own")"
head -c 5000 /dev/urandom >"$own"
run "Hexfray: please note" 0 --screenshot "$work/shot.png" --at 0.5
grep -q "could not be read (it holds something that is not a save); it was kept as" "$work/said" ||
  fail "the damaged save was not told: $(cat "$work/said")"
ls "$own".corrupt-* >/dev/null 2>&1 || fail "the damaged save was not kept aside"
[[ -s "$work/shot.png" ]] || fail "the game did not go on after the box"

echo "my notes, not a save" >"$work/notes.txt"
run "Hexfray cannot start" 2 --save "$work/notes.txt"
[[ $(cat "$work/notes.txt") == "my notes, not a save" ]] || fail "the named file was changed"

# A broken art manifest: the window opens, cannot draw, and says why.
cp -r "$here/../../../assets" "$work/assets"
cp -r "$(dirname "$hexfray")/../data" "$work/assets/data"
echo '{"pictures": 7' >"$work/assets/art.json"
HEXFRAY_ASSETS="$work/assets" run "Hexfray cannot start" 2 --save "$work/other.db"
grep -q "art.json: line 1" "$work/said" || fail "the manifest's fault was not told: $(cat "$work/said")"

head -c 5000 /dev/urandom >"$own"
run "" 0 --headless --screenshot "$work/headless.png" --at 0.1
