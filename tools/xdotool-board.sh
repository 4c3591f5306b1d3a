#!/usr/bin/env bash
# Drives the battle board of the real game with the mouse under Xvfb: press a yellow tile, drag
# over two yellow neighbours, take a picture of the chain while the button is held, release,
# and let the game's harness check that the chain was played as one move.
#   tools/xdotool-board.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
build=${1:-build}
shot=${2:-/tmp/hexfray-xdotool-chain.png}
app="$build/app/hexfray"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in xvfb-run xauth xdotool; do
  command -v "$tool" >/dev/null || { echo "xdotool-board: needs $tool" >&2; exit 2; }
done

# The board of tests/frontend/scripts/chain-screenshot.txt: yellow at (2,2), (3,2) and (3,3).
{
  echo "scene Forest"
  echo "seed 7"
  echo "pref Moves int 0"
  echo "frames 2"
  echo "board 2 4 1 3 2 4 / 4 3 2 1 13 2 / 3 1 0 0 1 3 / 1 2 0 0 4 1 / 2 4 3 2 1 5 / 4 12 2 4 3 2 / 1 3 7 1 2 4"
  # One script line runs per frame: these give the mouse eight seconds of real time.
  for _ in $(seq 480); do echo "#"; done
  echo "expect /prefs/Moves 1"
  echo "expect /behaviours/GameManager/GameManager/Resulttext \"Good\""
} >"$work/script.txt"

# Tile centres in screen pixels: the window fills the 1080 x 1920 screen, y grows downwards.
# Column c sits at x = 610 + (c - 3.5) * 140; row r of an even column at 387.6 + 134.4 r from
# the bottom, of an odd one at 320.4 + 134.4 r.
mouse() {
  sleep 1.5
  xdotool mousemove --sync 400 1264 mousedown 1 sleep 0.15 \
    mousemove --sync 540 1331 sleep 0.15 mousemove --sync 540 1196 sleep 0.3
  if command -v import >/dev/null; then import -window root "$shot"; fi
  xdotool mouseup 1
}

# The window stays open once the script is done; it closes itself after twelve seconds.
HEXFRAY_QUIT_AFTER=12 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" bash -c \
  "$(declare -f mouse); shot='$shot'; mouse & '$app' --save '$work/save.db' --script '$work/script.txt'; code=\$?; wait; exit \$code"
echo "xdotool-board: the mouse chain was played as one move${shot:+; picture in $shot}"
