#!/usr/bin/env bash
# Measures the window front end under Xvfb against a bare SDL program drawing a comparable frame
# (the floor), all in one run so that the figures share the machine's load:
#   - real play: chains drawn with the mouse (bursts, falls, refills), every frame drawn, and
#     as played (unchanged frames skipped); the move count is checked, so the chains happened;
#   - an idle board holding special tiles (key, star, bombs) that pulse: share of one core;
#   - an idle plain board, the free hint used so that nothing on the screen moves: share of
#     one core; and the same with the free hint unused, its button pulsing: CPU per frame.
#   - the menu's home page at rest (its backdrop drifts) and the menu with its map open: share
#     of one core and memory;
#   - launch to the first frame presented, five launches each of the game and of the floor;
#   - a session of battles in one window (HEXFRAY_SESSION_BATTLES, 100 unless set; 0 skips
#     it): the memory at most and its growth from the second tenth of the battles to the last.
# Every figure is printed beside its target, with the renderer the game drew with.
# "Start" times only the launch to the first frame (see below). A tube scene (Game1..Game4)
# is measured turning instead: the "<" button held with the mouse,
# every frame drawn and as played; the dump's turned angle is checked, so the board turned.
# "Session" plays CHAINS battles (100 by default) in one window, each a level of the map with
# a dozen chains drawn by the bot and its frames shown, and prints the memory as it goes.
# Prints CPU per frame, frames per second, the time to the first frame and peak memory.
#   tools/measure-frontend.sh [BUILD_DIR] [CHAINS] [SCENE] [IDLE_SECONDS]
set -euo pipefail

build=${1:-build}
chains=${2:-7}
scene=${3:-Forest}
idle=${4:-8}
seconds=$((chains * 3 + 2))  # the floor runs as long as the chains take
app="$build/app/hexfray"
art=${HEXFRAY_ART_ROOT:-/usr/share/games/wesnoth/1.16}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in xvfb-run xauth xdotool g++ pkg-config; do
  command -v "$tool" >/dev/null || { echo "measure-frontend: needs $tool" >&2; exit 2; }
done
[ -x "$app" ] || { echo "measure-frontend: no $app; build the hexfray target first" >&2; exit 2; }

# The floor: full-screen backdrop, 42 shaded hexes with an icon each, a portrait, a sprite and a
# line of text, every texture made once at its drawn size, redrawn every frame.
cat >"$work/floor.cpp" <<'EOF'
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
using Clock = std::chrono::steady_clock;
static const auto kStart = Clock::now();
static double Cpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
static SDL_Texture* Scaled(SDL_Renderer* r, const std::string& file, int w, int h) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) { std::fprintf(stderr, "floor: %s missing\n", file.c_str()); std::exit(2); }
  SDL_Surface* src = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(src, nullptr, dst, nullptr);
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, dst);
  SDL_FreeSurface(raw); SDL_FreeSurface(src); SDL_FreeSurface(dst);
  return t;
}
static SDL_Texture* Hex(SDL_Renderer* r, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float u = 2.0f * (x + 0.5f) / w - 1, v = 2.0f * (y + 0.5f) / h - 1;
      float d = std::fmax(std::fabs(v) - 1, (2 * std::fabs(u) + std::fabs(v) - 2) / 2.236f);
      Uint32 shade = static_cast<Uint32>(140 - 60 * v);
      ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = d < 0 ? 0xFF000000u | shade << 16 | shade << 8 | 200 : 0;
    }
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  return t;
}
int main(int argc, char** argv) {
  std::string root = argv[1];
  double seconds = std::atof(argv[2]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Init(SDL_INIT_VIDEO);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  TTF_Init();
  SDL_Window* win = SDL_CreateWindow("floor", 0, 0, 1080, 1920, 0);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  std::string img = root + "/data/core/images/";
  SDL_Texture* bg = Scaled(r, img + "story/landscape-hills-01.jpg", 1080, 1920);
  SDL_SetTextureBlendMode(bg, SDL_BLENDMODE_NONE);  // an opaque backdrop is copied, not blended
  SDL_Texture* hex = Hex(r, 150, 130);
  SDL_Texture* icon = Scaled(r, img + "items/potion-red.png", 100, 100);
  SDL_Texture* portrait = Scaled(r, img + "portraits/humans/swordsman.png", 300, 300);
  SDL_Texture* sprite = Scaled(r, img + "units/human-loyalists/swordsman.png", 288, 288);
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 72);
  SDL_Surface* ts = TTF_RenderUTF8_Blended(font, "Moves 5", SDL_Color{255, 230, 120, 255});
  SDL_Texture* text = SDL_CreateTextureFromSurface(r, ts);
  SDL_Rect textRect{540 - ts->w / 2, 100, ts->w, ts->h};
  long frames = 0;
  bool first = true;
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / 60.0));
  auto loop = Clock::now(), next = loop;
  double cpu0 = Cpu();
  while (std::chrono::duration<double>(Clock::now() - loop).count() < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    SDL_RenderCopy(r, bg, nullptr, nullptr);
    for (int c = 0; c < 7; ++c)
      for (int row = 0; row < 6; ++row) {
        SDL_Rect h{540 + (c - 3) * 140 - 75, 1920 - (300 + row * 134 + (c % 2 ? 0 : 67)) - 65, 150, 130};
        SDL_RenderCopy(r, hex, nullptr, &h);
        SDL_Rect i{h.x + 25, h.y + 15, 100, 100};
        SDL_RenderCopy(r, icon, nullptr, &i);
      }
    SDL_Rect p{40, 200, 300, 300}, s{700, 420, 288, 288};
    SDL_RenderCopy(r, portrait, nullptr, &p);
    SDL_RenderCopy(r, sprite, nullptr, &s);
    SDL_RenderCopy(r, text, nullptr, &textRect);
    SDL_RenderPresent(r);
    ++frames;
    if (first) {
      first = false;
      std::printf("first frame presented at %lld ms\n",
                  (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kStart).count());
    }
    next += period;
    auto now = Clock::now();
    if (next < now - period) next = now;
    std::this_thread::sleep_until(next);
  }
  double wall = std::chrono::duration<double>(Clock::now() - loop).count();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("frame stats: %ld frames, %ld presented, %.1f fps, %.2f ms CPU per presented frame, %.2f ms CPU per frame, %.2f %% of a core, peak memory %ld MB\n",
              frames, frames, frames / wall, 1000 * (Cpu() - cpu0) / frames, 1000 * (Cpu() - cpu0) / frames, 100 * (Cpu() - cpu0) / wall, u.ru_maxrss / 1024);
  return 0;
}
EOF
# shellcheck disable=SC2046
g++ -std=c++20 -O2 "$work/floor.cpp" -o "$work/floor" $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)

display() { xvfb-run -a -s "-screen 0 1080x1920x24" env SDL_AUDIODRIVER=dummy "$@"; }

# The game as a player opens it, with no arguments (the start scene), and the floor: the time
# from launch to the first frame presented, five launches of each in turn (the game on a fresh
# save), and the medians.
first_frames() {
  rm -f "$work/first.txt" "$work/floor-first.txt"
  for run in 1 2 3 4 5; do
    rm -f "$work/save.db"*
    HEXFRAY_FRAME_STATS=1 HEXFRAY_QUIT_AFTER=1 display "$app" --save "$work/save.db" \
      >/dev/null 2>"$work/launch.txt" || true
    sed -n 's/^first frame presented at \([0-9]*\) ms$/\1/p' "$work/launch.txt" >>"$work/first.txt"
    # Where the time went: start-up, the art it waited for, layout and text, drawing.
    sed -n 's/^first frame.s parts: /  /p' "$work/launch.txt" | paste -d ' ' <(tail -n 1 "$work/first.txt") -
    display "$work/floor" "$art" 0.2 | sed -n 's/^first frame presented at \([0-9]*\) ms$/\1/p' \
      >>"$work/floor-first.txt"
  done
  [ "$(wc -l <"$work/first.txt")" -eq 5 ] && [ "$(wc -l <"$work/floor-first.txt")" -eq 5 ] ||
    { echo "measure-frontend: a launch showed no first frame" >&2; exit 1; }
  echo "median: $(sort -n "$work/first.txt" | sed -n 3p) ms (floor: $(sort -n "$work/floor-first.txt" | sed -n 3p) ms)"
}

if [[ "$scene" == Start ]]; then
  echo "== launch to the first frame presented, the game with no arguments and the floor"
  first_frames
  exit 0
fi

# A session: battle after battle in one window, each opened as the map opens it, a dozen
# chains drawn by the bot (real turns), then its frames shown; the memory is read after each.
# $1: how many battles. Ends with the line "memory: ..." that the summary reads.
run_session() {
  local battles=$1
  {
    echo "seed 7"
    for i in $(seq "$battles"); do
      echo "level $(( (i * 7) % 118 + 2 ))"
      echo "frames 30"
      echo "bot 12"
      echo "frames 30"
      echo "dump"
    done
    echo "quit"
  } >"$work/session.txt"
  session_reader() {
    local n=0 line
    while IFS= read -r line; do
      case "$line" in
        "{"*)
          n=$((n + 1))
          echo "$n $(awk '/^VmRSS/{print int($2/1024)}' "/proc/$1/status")" >>"$work/rss.txt"
          ;;
      esac
    done
  }
  rm -f "$work/save.db"* "$work/rss.txt"
  HEXFRAY_FRAME_STATS=1 display bash -c \
    "$(declare -f session_reader); work='$work'
     mkfifo '$work/out'; '$app' --save '$work/save.db' --script '$work/session.txt' >'$work/out' &
     session_reader \$! <'$work/out'; wait" 2>&1 | grep -E "renderer|frame stats|memory held" || true
  [ -s "$work/rss.txt" ] || { echo "measure-frontend: no battle was played" >&2; exit 1; }
  for at in 1 10 25 50 75 "$battles"; do
    awk -v at="$at" '$1 == at {printf "after battle %d: %d MB\n", $1, $2}' "$work/rss.txt"
  done
  # Flat: the last tenth of the battles holds no more than the second tenth did, within 5 MB
  # (the first battles still meet scenes for the first time).
  awk -v n="$battles" 'NR == 1 {first = $2} {if ($2 > most) most = $2; last = $2}
       $1 <= n / 5 && $1 > n / 10 {if ($2 > early) early = $2}
       $1 > n - n / 10 {if ($2 > late) late = $2}
       END {printf "memory: %d MB after the first battle, %d MB after the last, %d MB at most, growth %d MB (the last tenth against the second)\n", first, last, most, late - early}' \
    "$work/rss.txt"
}

if [[ "$scene" == Session ]]; then
  battles=${2:-100}
  echo "== $battles battles in one window, each a level with a dozen chains drawn by the bot"
  run_session "$battles"
  exit 0
fi

# Boards in the harness's notation: columns left to right, each bottom to top.
# Yellow (0) at (1,1), (2,1), (2,2), (3,2) and (3,3): a chain of five, which leaves a direction
# bomb; the rest holds no second yellow next to it.
chain_board="2 4 1 3 2 4 / 4 0 2 1 3 2 / 3 0 0 1 4 3 / 1 2 0 0 4 1 / 2 4 3 2 1 4 / 4 1 2 4 3 2 / 1 3 2 1 2 4"
# Keys (5), tap bombs (6), a colour prize (7), a direction bomb (12) and time bombs (13).
special_board="2 4 1 3 2 5 / 4 3 6 1 13 2 / 3 1 0 7 1 3 / 1 2 4 12 4 5 / 2 13 3 2 1 6 / 4 12 2 4 3 2 / 1 3 7 1 2 5"
plain_board="2 4 1 3 2 4 / 4 3 2 1 0 2 / 3 1 0 4 1 3 / 1 2 4 3 4 1 / 2 0 3 2 1 3 / 4 1 2 4 3 2 / 1 3 0 1 2 4"

# Tile centres in screen pixels: the window fills the 1080 x 1920 screen, y grows downwards.
# Column c at x = 610 + (c - 3.5) * 140; row r of an even column at 387.6 + 134.4 r from the
# bottom, of an odd one at 320.4 + 134.4 r.
tile_x() { awk -v c="$1" 'BEGIN{printf "%d", 610 + (c - 3.5) * 140}'; }
tile_y() { awk -v c="$1" -v r="$2" 'BEGIN{printf "%d", 1920 - ((c % 2 ? 320.4 : 387.6) + 134.4 * r)}'; }

# One chain per round: the script sets the board and prints a dump, the mouse draws the chain as
# soon as the dump shows up, and the script waits 150 frames for the burst, the fall and the
# refill. Then it prints the move count and quits.
chain_script() {
  echo "scene $scene"
  echo "seed 7"
  echo "pref Moves int 0"
  echo "frames 2"
  for _ in $(seq "$chains"); do
    echo "board $chain_board"
    echo "dump"
    for _ in $(seq 150); do echo "#"; done
  done
  echo "dump"
  echo "quit"
}

# Reads the game's standard output; draws the chain on every dump but the last.
chain_mouse() {
  local n=0 line path=""
  for cell in "1 1" "2 1" "2 2" "3 2" "3 3"; do
    # shellcheck disable=SC2086
    path+=" mousemove $(tile_x ${cell% *}) $(tile_y $cell) sleep 0.06"
  done
  while IFS= read -r line; do
    case "$line" in
      "{"*)
        printf '%s\n' "$line" >"$work/last-dump.json"
        n=$((n + 1))
        [ "$n" -le "$chains" ] || continue
        sleep 0.2
        # shellcheck disable=SC2086
        xdotool mousemove --sync $(tile_x 1) $(tile_y 1 1) mousedown 1 $path mouseup 1 || true
        ;;
    esac
  done
}

# $1: 1 to draw every frame (the worst case), 0 to skip frames that did not change.
run_chains() {
  chain_script >"$work/chains.txt"
  rm -f "$work/save.db" "$work/last-dump.json"
  HEXFRAY_FORCE_REDRAW=$1 HEXFRAY_FRAME_STATS=1 display bash -c \
    "$(declare -f tile_x tile_y chain_mouse); work='$work'; chains=$chains
     mkfifo '$work/out'; chain_mouse <'$work/out' & \
     '$app' --scene '$scene' --save '$work/save.db' --script '$work/chains.txt' >'$work/out'; wait" \
    2>&1 | grep -E "renderer|first frame|frame stats|memory held|missing" || true
  local moves
  moves=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['prefs'].get('Moves', 0))" \
    "$work/last-dump.json" 2>/dev/null || echo 0)
  echo "chains drawn: $chains, counted as moves: $moves"
  [ "$moves" -ge 1 ] || { echo "measure-frontend: no chain was made; the figures above are void" >&2; exit 1; }
}

# $1: the board to leave idle; $2: 1 when the free hint is used (its button stops pulsing).
# The script ends after setting them; the window stays for $idle s.
run_idle() {
  printf 'scene %s\nseed 7\npref ShowHint int %s\nframes 2\nboard %s\n' "$scene" "$2" "$1" \
    >"$work/idle.txt"
  rm -f "$work/save.db"
  HEXFRAY_FRAME_STATS=1 HEXFRAY_STATS_FROM=2 HEXFRAY_QUIT_AFTER=$idle display \
    "$app" --scene "$scene" --save "$work/save.db" --script "$work/idle.txt" 2>&1 >/dev/null |
    grep -E "frame stats|missing" || true
}

# The menu as the player comes to it: the start scene, its bar full, the advert closed; then
# nothing more (the home page at rest, its backdrop drifting) or the map opened from Play.
# $1: the script's further lines.
run_menu() {
  printf 'pref PlayCount int 2\npref LastLevel int 23\nscene Start\nwait 2.1\ntap HouseAdvert/Panel\n%b' \
    "$1" >"$work/menu.txt"
  rm -f "$work/save.db"*
  HEXFRAY_FRAME_STATS=1 HEXFRAY_STATS_FROM=6 HEXFRAY_QUIT_AFTER=$((idle + 6)) display \
    "$app" --save "$work/save.db" --script "$work/menu.txt" 2>&1 >/dev/null |
    grep -E "frame stats|memory held|missing" || true
}

# The tube: the script prints a dump, the mouse holds the "<" turn button for the run's length
# (the button reads the pass's raw events, so the press is the pointer's), then the script
# prints the turned angle and quits.
turn_script() {
  printf 'scene %s\nseed 7\nframes 2\ndump\n' "$scene"
  for _ in $(seq $((seconds * 60))); do echo "#"; done
  echo "dump"
  echo "quit"
}

turn_mouse() {
  local n=0 line
  while IFS= read -r line; do
    case "$line" in
      "{"*)
        printf '%s\n' "$line" >"$work/last-dump.json"
        n=$((n + 1))
        [ "$n" -eq 1 ] || continue
        xdotool mousemove --sync 35 190 mousedown 1 || true
        ;;
    esac
  done
  xdotool mouseup 1 || true
}

# $1: 1 to draw every frame, 0 to skip frames that did not change.
run_turn() {
  turn_script >"$work/turn.txt"
  rm -f "$work/save.db" "$work/last-dump.json"
  HEXFRAY_FORCE_REDRAW=$1 HEXFRAY_FRAME_STATS=1 HEXFRAY_STATS_FROM=2 display bash -c \
    "$(declare -f turn_mouse); work='$work'
     mkfifo '$work/out'; turn_mouse <'$work/out' & \
     '$app' --scene '$scene' --save '$work/save.db' --script '$work/turn.txt' >'$work/out'; wait" \
    2>&1 | grep -E "first frame|frame stats|missing" || true
  local turned
  turned=$(python3 -c "import json,sys; print(abs(json.load(open(sys.argv[1]))['tube']['turned']))" \
    "$work/last-dump.json" 2>/dev/null || echo 0)
  echo "board turned by $turned degrees"
  awk -v t="$turned" 'BEGIN{exit !(t >= 1)}' ||
    { echo "measure-frontend: the board did not turn; the figures above are void" >&2; exit 1; }
}

echo "== floor: a bare SDL program, software renderer, 1080 x 1920"
display "$work/floor" "$art" "$seconds" | tee "$work/floor.txt"
cpu() { sed -n 's/.*, \([0-9.]*\) ms CPU per frame.*/\1/p' "$1" | tail -1; }
if [[ "$scene" == Game[1-4] ]]; then
  echo "== hexfray --scene $scene, \"<\" held for $seconds s, every frame drawn"
  run_turn 1 | tee "$work/app.txt"
  echo "== the same, unchanged frames skipped (as played)"
  run_turn 0 | tee "$work/played.txt"
  floor_cpu=$(cpu "$work/floor.txt")
  echo "== side by side (floor $floor_cpu ms CPU per frame)"
  for run in app:"turning, every frame drawn" played:"turning, as played"; do
    ms=$(cpu "$work/${run%%:*}.txt")
    [ -n "$ms" ] && [ -n "$floor_cpu" ] &&
      echo "$(printf '%-32s' "${run#*:}:") $ms ms CPU per frame, $(awk "BEGIN{printf \"%.2f\", $ms/$floor_cpu}") x the floor"
  done
  echo "target: turning at most 1.3 x the floor"
  exit 0
fi
echo "== hexfray --scene $scene, $chains chains drawn with the mouse, every frame drawn"
run_chains 1 | tee "$work/app.txt"
echo "== the same, unchanged frames skipped (as played)"
run_chains 0 | tee "$work/played.txt"
echo "== idle board with special tiles pulsing, $idle s"
run_idle "$special_board" 0 | tee "$work/special.txt"
echo "== idle plain board, free hint used (nothing moves), $idle s"
run_idle "$plain_board" 1 | tee "$work/plain.txt"
echo "== idle plain board, free hint unused (its button pulses), $idle s"
run_idle "$plain_board" 0 | tee "$work/hint.txt"

echo "== the menu's home page at rest (its backdrop drifts), $idle s"
run_menu "" | tee "$work/home.txt"
echo "== the menu with its map open, $idle s"
run_menu 'tap Canvas/HomePage/Play\nwait 4\n' | tee "$work/map.txt"
echo "== launch to the first frame presented, the game with no arguments and the floor"
first_frames | tee "$work/launch-summary.txt"
session_battles=${HEXFRAY_SESSION_BATTLES:-100}
if [ "$session_battles" -gt 0 ]; then
  echo "== $session_battles battles in one window, each a level with a dozen chains drawn by the bot"
  run_session "$session_battles" | tee "$work/session-summary.txt"
fi

core() { sed -n 's/.*, \([0-9.]*\) % of a core.*/\1/p' "$1" | tail -1; }
own() { sed -n "s/.*the window's thread: \([0-9.]*\) %.*/\1/p" "$1" | tail -1; }
peak() { sed -n 's/.*peak memory \([0-9]*\) MB.*/\1/p' "$1" | tail -1; }
# One line per figure: its value, its target and whether it is met.
line() {  # label, value, unit, target, comparison value (defaults to value), floor note
  local verdict
  verdict=$(awk -v v="${5:-$2}" -v t="$4" 'BEGIN{print (v != "" && v <= t) ? "ok" : "OVER"}')
  printf '%-34s %s %s (target at most %s)%s  [%s]\n' "$1:" "$2" "$3" "$4" "${6:-}" "$verdict"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{if (a != "" && b > 0) printf "%.2f", a / b}'; }
floor_cpu=$(cpu "$work/floor.txt")
echo "== side by side, the game drawing with the renderer it chose"
sed -n 's/^renderer: /renderer:                          /p' "$work/app.txt" | head -1
for run in app:"real chains, every frame drawn" played:"real chains, as played"; do
  ms=$(cpu "$work/${run%%:*}.txt")
  line "${run#*:}" "$(ratio "$ms" "$floor_cpu")" "x the floor" 1.3 "" " ($ms ms CPU per frame, the floor $floor_cpu)"
done
line "idle, special tiles pulsing" "$(core "$work/special.txt")" "% of a core" 0.5 "" \
  " (the window's thread $(own "$work/special.txt") %, $(cpu "$work/special.txt") ms CPU per frame)"
line "idle, hint button pulsing" "$(core "$work/hint.txt")" "% of a core" 0.5 "" \
  " (the window's thread $(own "$work/hint.txt") %, the rest is the music)"
line "idle, plain board" "$(core "$work/plain.txt")" "% of a core" 0.5
line "menu's home page at rest" "$(core "$work/home.txt")" "% of a core" 2 "" \
  " (the window's thread $(own "$work/home.txt") %)"
game_first=$(sed -n 's/^median: \([0-9]*\) ms.*/\1/p' "$work/launch-summary.txt")
floor_first=$(sed -n 's/.*(floor: \([0-9]*\) ms).*/\1/p' "$work/launch-summary.txt")
line "first frame, median of five" "$(ratio "$game_first" "$floor_first")" "x the floor" 1.5 "" \
  " ($game_first ms, the floor $floor_first ms)"
line "memory, a battle with real chains" "$(peak "$work/app.txt")" "MB at most" 60 "" \
  " (the floor $(peak "$work/floor.txt") MB)"
line "memory, the menu with its map" "$(peak "$work/map.txt")" "MB at most" 60
if [ -s "$work/session-summary.txt" ]; then
  most=$(sed -n 's/^memory: .*, \([0-9]*\) MB at most.*/\1/p' "$work/session-summary.txt")
  growth=$(sed -n 's/^memory: .*growth \(-*[0-9]*\) MB.*/\1/p' "$work/session-summary.txt")
  line "memory, $session_battles battles in a row" "$most" "MB at most after one" 60 "" \
    " ($(sed -n 's/^memory: \(.*\), [0-9]* MB at most.*/\1/p' "$work/session-summary.txt"))"
  line "memory growth over the session" "$growth" "MB" 5 "" " (flat: the last tenth against the second)"
fi
echo "where a battle's memory goes: $(sed -n 's/^memory held: //p' "$work/app.txt" | tail -1)"
echo "where the map's memory goes:  $(sed -n 's/^memory held: //p' "$work/map.txt" | tail -1)"
