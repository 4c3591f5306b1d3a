#!/usr/bin/env bash
# Builds the game for the web and serves the page on 127.0.0.1 for a local browser.
# Usage: bash tools/web.sh [--build-only | --code-only] [--port N]
#   --code-only compiles and links the game and nothing else (no data, no page, no server).
# Environment: HEXFRAY_WEB_BUILD_DIR (default build/web), HEXFRAY_WERROR (ON or OFF),
# HEXFRAY_WEB_HOST_BUILD (a native build folder to take the art list tool from), and those of
# tools/web-common.sh. The page is build/web/site; the libraries come from tools/web-deps.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/web-common.sh"

serve=1
code_only=0
port=8017
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-only) serve=0 ;;
    --code-only)
      serve=0
      code_only=1
      ;;
    --port)
      port="${2:?--port needs a number}"
      shift
      ;;
    *)
      echo "usage: bash tools/web.sh [--build-only | --code-only] [--port N]" >&2
      exit 2
      ;;
  esac
  shift
done

if [[ $code_only -eq 0 ]]; then
  bash "$root/tools/setup.sh"
  bash "$root/tools/web-deps.sh"
  web_install "${web_packages[@]}" vorbis-tools fonttools
fi
[[ -f "$web_prefix/complete" ]] || {
  echo "web: no libraries in $web_prefix; run tools/web-deps.sh" >&2
  exit 1
}
web_make_node_wrapper

build="${HEXFRAY_WEB_BUILD_DIR:-build/web}"
[[ "$build" == /* ]] || build="$root/$build"
mkdir -p "$build"

echo "web: the game" >&2
mapfile -t cmake_args < <(web_cmake_args)
cmake -S "$root" -B "$build/game" -G Ninja "${cmake_args[@]}" \
  -DHEXFRAY_WEB_PREFIX="$web_prefix" -DHEXFRAY_TESTS=OFF -DHEXFRAY_BENCHMARKS=OFF \
  -DHEXFRAY_WERROR="${HEXFRAY_WERROR:-OFF}" \
  -DSQLite3_INCLUDE_DIR="$web_prefix/include" -DSQLite3_LIBRARY="$web_prefix/lib/libsqlite3.a" \
  -Dnlohmann_json_DIR="$web_prefix/share/cmake/nlohmann_json" >"$build/game.log" 2>&1 || {
  tail -30 "$build/game.log" >&2
  exit 1
}
if ! cmake --build "$build/game" --target hexfray -j"$web_jobs" >>"$build/game.log" 2>&1; then
  grep -E -A5 'error|FAILED' "$build/game.log" | head -60 >&2
  echo "web: the game did not build (log $build/game.log)" >&2
  exit 1
fi

# The native build keeps the warnings out; the web compiler's own are shown, not fatal.
grep -E 'warning:' "$build/game.log" | sort -u | head -20 >&2 || true

if [[ $code_only -eq 1 ]]; then
  echo "web: the game builds ($build/game/app/hexfray.wasm)" >&2
  exit 0
fi

# The host's own tools say which art files the manifest uses, write the data folder and draw the
# app's icons. A native build folder that is already there (HEXFRAY_WEB_HOST_BUILD, e.g.
# build/release) saves building the front end again.
echo "web: the manifest's file list" >&2
host="${HEXFRAY_WEB_HOST_BUILD:-$build/host}"
[[ "$host" == /* ]] || host="$root/$host"
if [[ ! -f "$host/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXFRAY_TESTS=OFF \
    -DHEXFRAY_BENCHMARKS=OFF >"$build/host.log" 2>&1 || {
    tail -20 "$build/host.log" >&2
    exit 1
  }
fi
cmake --build "$host" --target hexfray_art_files hexfray_data hexfray_icon -j"$web_jobs" \
  >>"$build/host.log" 2>&1 || {
  tail -40 "$build/host.log" >&2
  exit 1
}
art_tool="$host/frontend/hexfray_art_files"
art_root=$("$art_tool" --root)
"$art_tool" >"$build/art-files.txt"

# The data: the game's own files under /assets, the art package's under /art. Sounds go as
# Vorbis, which the mixer recognises by content whatever the name says.
echo "web: the data" >&2
stage="$build/stage"
rm -rf "$stage"
mkdir -p "$stage/assets" "$stage/art"
cp -r "$root/assets/." "$stage/assets/"
cp -r "$host/data" "$stage/assets/data"  # the data folder the native build wrote from the tables
while IFS= read -r file; do
  mkdir -p "$stage/art/$(dirname "$file")"
  if [[ "$file" == *.wav ]] && command -v oggenc >/dev/null; then
    oggenc -Q -q 4 -o "$stage/art/$file" "$art_root/$file" 2>/dev/null
  else
    cp -L "$art_root/$file" "$stage/art/$file"
  fi
done <"$build/art-files.txt"

# The font comes before the first frame, so it carries only what the game can write: every
# character of its texts and code, and Latin-1 besides, for a text that brings one more. The page's
# text engine reads neither the layout tables (it is built without a shaper, tools/web-deps.sh)
# nor the hinting (the game asks for light hinting, which fits the outlines itself): without
# them the file is a tenth of its size, and draws the same.
find "$root" \( -name build -o -name '.*' \) -prune -o -type f \
  \( -name '*.json' -o -name '*.cpp' -o -name '*.h' \) -exec cat {} + >"$build/font-text.txt"
while IFS= read -r font; do
  pyftsubset "$stage/art/$font" --output-file="$stage/art/$font.subset" \
    --text-file="$build/font-text.txt" --unicodes=U+0020-007E,U+00A0-00FF --no-hinting \
    --legacy-kern --layout-features= --drop-tables+=GPOS,GSUB --no-recalc-bounds 2>>"$build/host.log" &&
    mv "$stage/art/$font.subset" "$stage/art/$font" || {
    echo "web: the font $font could not be cut to the game's characters (log $build/host.log)" >&2
    exit 1
  }
done < <(grep -E '\.(ttf|otf)$' "$build/art-files.txt")

# The parts the page brings in order: what the game reads as it starts (its own data, the font,
# the team colours), which comes with the code; the art the native game reads drawing the start
# scene and the menu, which comes while the game starts; then what the first battle reads, then
# the rest while those are shown. The native game says which art files it reads.
echo "web: the parts" >&2
traces="$build/traces"
rm -rf "$traces"
mkdir -p "$traces"
trace() {
  local list=$1
  shift
  XDG_DATA_HOME="$traces/save-$list" HEXFRAY_FILE_TRACE="$traces/$list.art" HEXFRAY_ART_ROOT="$art_root" \
    "$host/app/hexfray" --headless "$@" --screenshot "$traces/shot.png" >>"$build/host.log" 2>&1 || {
    echo "web: the game could not draw $* for the list of its files (log $build/host.log)" >&2
    exit 1
  }
}
cmake --build "$host" --target hexfray -j"$web_jobs" >>"$build/host.log" 2>&1
for at in 0 2 4; do trace first --scene Start --at "$at"; done
for at in 1 4; do trace battle --level 1 --at "$at"; done
{
  echo assets
  # The font the game takes, the first of the manifest's that the bundle has, and the team colours.
  python3 -c 'import json, os, sys; m = json.load(open(sys.argv[1]))
fonts = [f for f in m["fonts"] if os.path.isfile(os.path.join(sys.argv[2], "art", f.lstrip("/")))]
print("\n".join("art/" + f.lstrip("/") for f in fonts[:1] + [m["teamColors"]]))' "$root/assets/art.json" "$stage"
} >"$traces/start.txt"
sed 's#^#art/#' "$traces/first.art" >"$traces/first.txt"
sed 's#^#art/#' "$traces/battle.art" >"$traces/battle.txt"

site="$build/site"
rm -rf "$site"
mkdir -p "$site"
python3 "$root/tools/web-parts.py" "$stage" "$site" "$build/game/app/hexfray.wasm" \
  "$build/game/app/hexfray.js" "$build/parts.json" "start=$traces/start.txt" \
  "first=$traces/first.txt" "battle=$traces/battle.txt" rest
cp "$root/LICENSE" "$site/LICENSE.txt"
bash "$root/tools/web-credits.sh" "$art_root" "$build/art-files.txt" >"$site/credits.html"

# The page as an app: its icons drawn from the game's art, its manifest, the worker that keeps
# the build for playing offline, and every file but the fixed few named by its content.
echo "web: the app" >&2
python3 "$root/tools/web-site.py" "$root/web" "$site" "$build/parts.json" "$host/frontend/hexfray_icon"
echo "web: page in $site, $(wc -l <"$build/art-files.txt") art files" >&2

if [[ $serve -eq 1 ]]; then
  echo "web: serving on http://127.0.0.1:$port/ (Ctrl-C ends)" >&2
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
