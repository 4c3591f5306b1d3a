#!/usr/bin/env bash
# The layer check refuses each direction it keeps, in a tree of one wrong include per rule, and
# passes the same tree put right. Usage: bash tests/tools/check-layers-test.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
git init -q .
put() { mkdir -p "$(dirname "$1")"; printf '#include "%s"\n' "$2" > "$1"; }
put board/Beside.cpp GameManager.h
put app/Bot.cpp board/GameManager.h
put app/scenes/BattleScenes.cpp board/GameManager.h
put board/Tile.cpp menus/MainMenu.h
put level/Journal.cpp frontend/Window.h
put fx/Scaler.cpp board/TileCode.h
put engine/Engine.cpp level/LevelData.h
put menus/MainMenu.cpp app/App.h
put tests/board/AnyTest.cpp board/GameManager.h
out=$(bash "$root/tools/check-layers.sh" "$tree" 2>&1) && { echo "passed a wrong tree"; exit 1; }
for expected in 'board/Beside.cpp:1:.*name the header.s folder' \
                'app/Bot.cpp:1:.*only app/scenes/ may include board/GameManager.h' \
                'board/Tile.cpp:1:.*only app may include menus/' \
                'level/Journal.cpp:1:.*only app may include frontend/' \
                'fx/Scaler.cpp:1:.*fx/ may include only engine' \
                'engine/Engine.cpp:1:.*engine/ may include only itself' \
                'menus/MainMenu.cpp:1:.*nothing else may include app/' \
                '7 include\(s\) against the layer directions'; do
  grep -Eq "$expected" <<<"$out" || { echo "not said: $expected"; echo "$out"; exit 1; }
done
# Put right, the same tree passes: the scene builder and the test were never wrong.
put board/Beside.cpp board/GameManager.h
put app/Bot.cpp level/BattleView.h
put board/Tile.cpp board/BoardLink.h
put level/Journal.cpp level/BattleView.h
put fx/Scaler.cpp engine/Engine.h
put engine/Engine.cpp engine/Clock.h
put menus/MainMenu.cpp level/LevelData.h
bash "$root/tools/check-layers.sh" "$tree"
