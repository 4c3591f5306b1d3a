#!/usr/bin/env bash
# Measures the window front end under Xvfb: frames per second, CPU per frame, time from the
# process start to the first presented frame, and peak memory, for a busy battle scene; and the
# same for a bare SDL program drawing a comparable frame (the floor the front end is held to).
#   tools/measure-frontend.sh [BUILD_DIR] [SECONDS] [SCENE]
set -euo pipefail

build=${1:-build}
seconds=${2:-8}
scene=${3:-Forest}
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
  std::printf("frame stats: %ld frames, %ld presented, %.1f fps, %.2f ms CPU per presented frame, %.2f ms CPU per frame, peak memory %ld MB\n",
              frames, frames, frames / wall, 1000 * (Cpu() - cpu0) / frames, 1000 * (Cpu() - cpu0) / frames, u.ru_maxrss / 1024);
  return 0;
}
EOF
# shellcheck disable=SC2046
g++ -std=c++20 -O2 "$work/floor.cpp" -o "$work/floor" $(pkg-config --cflags --libs sdl2 SDL2_image SDL2_ttf)

display() { xvfb-run -a -s "-screen 0 1080x1920x24" env SDL_AUDIODRIVER=dummy "$@"; }

# Keeps the board busy: presses a tile and drags across its neighbours, again and again.
drag_loop() {
  sleep 1
  local end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    for y in 1230 1100 960; do
      xdotool mousemove --sync 330 $y mousedown 1 mousemove 470 $((y + 60)) sleep 0.1 \
        mousemove 610 $y sleep 0.1 mousemove 750 $((y + 60)) sleep 0.1 mouseup 1 sleep 0.6 || true
    done
  done
}

echo "== floor: a bare SDL program, software renderer, 1080 x 1920"
display "$work/floor" "$art" "$seconds" | tee "$work/floor.txt"

run_app() {  # $1: 1 to draw every frame (the worst case), 0 to skip frames that did not change
  HEXFRAY_FORCE_REDRAW=$1 HEXFRAY_FRAME_STATS=1 HEXFRAY_QUIT_AFTER=$seconds display bash -c \
    "$(declare -f drag_loop); seconds=$seconds; drag_loop & \"$app\" --scene \"$scene\" --save \"$work/save.db\"; wait" \
    2>&1 | grep -E "first frame|frame stats|missing"
}
echo "== hexfray --scene $scene, every frame drawn, mouse chains drawn by xdotool"
run_app 1 | tee "$work/app.txt"
echo "== hexfray --scene $scene, unchanged frames skipped (as played)"
run_app 0

cpu() { sed -n 's/.*, \([0-9.]*\) ms CPU per frame.*/\1/p' "$1"; }
floor_cpu=$(cpu "$work/floor.txt")
app_cpu=$(cpu "$work/app.txt")
if [ -n "$floor_cpu" ] && [ -n "$app_cpu" ]; then
  echo "== CPU per frame: hexfray $app_cpu ms, floor $floor_cpu ms, ratio $(awk "BEGIN{printf \"%.2f\", $app_cpu/$floor_cpu}") (target at most 1.3)"
fi
