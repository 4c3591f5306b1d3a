#include "frontend/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/Audio.h"
#include "engine/EventSystem.h"
#include "frontend/ArtCache.h"
#include "frontend/Input.h"
#include "frontend/Manifest.h"
#include "frontend/SceneDrawer.h"
#include "frontend/SoundBackend.h"

namespace frontend {
namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program loads: the reference for the time to the first frame.
const Clock::time_point kProcessStart = Clock::now();

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double EnvSeconds(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : 0.0;
}

void Stage(const char* what) {
  if (std::getenv("HEXFRAY_STAGES"))
    std::cerr << what << " "
              << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - kProcessStart)
                     .count()
              << " ms\n";
}

bool EnvFlag(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::strcmp(v, "0") != 0;
}

// Manifest, art and drawing for one renderer.
struct Presenter {
  Manifest manifest;
  std::string root;
  std::unique_ptr<ArtCache> art;
  std::unique_ptr<SceneDrawer> drawer;

  bool Init(SDL_Renderer* renderer, const WindowOptions& o, std::string& error) {
    std::string path = o.manifestPath.empty() ? DefaultManifestPath() : o.manifestPath;
    if (!manifest.Load(path, error)) return false;
    root = FindArtRoot(manifest, o.artRoot);
    if (root.empty()) std::cerr << "hexfray: the art package was not found; drawing placeholders\n";
    art = std::make_unique<ArtCache>(renderer, manifest, root);
    drawer = std::make_unique<SceneDrawer>(*art, manifest);
    return true;
  }
  // Says once, in one line, which pictures and sounds could not be had.
  void ReportMissing(std::vector<std::string> extra = {}) {
    std::vector<std::string> m = art->TakeMissing();
    m.insert(m.end(), extra.begin(), extra.end());
    if (m.empty()) return;
    std::string line = "hexfray: missing art, drawn as placeholders:";
    for (size_t i = 0; i < m.size(); ++i)
      line += (i ? ", " : " ") + m[i];
    std::cerr << line << "\n";
  }
};

void InitLibraries() {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (!TTF_WasInit()) TTF_Init();
}

bool SavePng(SDL_Renderer* r, int w, int h, const std::string& path, std::string& error) {
  Surface shot = MakeSurface(w, h);
  if (!shot ||
      SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    error = std::string("the window could not be read: ") + SDL_GetError();
    return false;
  }
  // The picture of a window is opaque.
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < w; ++x)
      row[x] |= 0xFF000000u;
  }
  if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
    error = path + ": cannot be written: " + IMG_GetError();
    return false;
  }
  return true;
}

// A GL renderer that runs on the processor costs every core; the plain software one costs one.
bool IsSoftwareGl() {
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return false;
  const unsigned char* name = get(0x1F01 /* GL_RENDERER */);
  if (!name) return false;
  std::string s(reinterpret_cast<const char*>(name));
  return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos ||
         s.find("Software") != std::string::npos || s.find("swrast") != std::string::npos;
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool& vsync) {
  const char* choice = std::getenv("HEXFRAY_RENDERER");
  std::string want = choice ? choice : "software";
  vsync = false;
  // The machines this runs on have no graphics processor: the plain software renderer unless
  // asked otherwise ("auto" tries the accelerated one and drops a GL that runs on the processor).
  if (want == "gpu" || want == "auto") {
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r) {
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(r, &info);
      bool gl = info.name && std::strncmp(info.name, "opengl", 6) == 0;
      if (want == "gpu" || !(gl && IsSoftwareGl())) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        return r;
      }
      SDL_DestroyRenderer(r);
    }
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// The software renderer presents through the plain frame buffer, on one core; without the
// hint SDL would present through a GL that runs on every core.
void ChooseFramebuffer() {
  const char* renderer = std::getenv("HEXFRAY_RENDERER");
  if (!renderer || std::strcmp(renderer, "gpu") != 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SDL_Point InitialWindowSize(float logicalW, float logicalH) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    return {540, 960};
  float scale = std::min(usable.w / logicalW, usable.h / logicalH);
  if (scale < 1) scale *= 0.95f;  // leave room for the window's frame
  scale = std::min(scale, 1.0f);
  return {static_cast<int>(logicalW * scale), static_cast<int>(logicalH * scale)};
}

}  // namespace

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if (!(x && *x) && !(w && *w)) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Kept up: the window opened next reuses the connection instead of making a second one.
  ChooseFramebuffer();
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

int RunWindow(engine::Engine& engine, const WindowOptions& options) {
  Stage("window loop called");
  ChooseFramebuffer();
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::cerr << "hexfray: no window can be opened: " << SDL_GetError() << "\n";
    return 1;
  }
  InitLibraries();
  Stage("video up");
  engine::Vec2 logical = engine.ScreenSize();
  SDL_Point size = InitialWindowSize(logical.x, logical.y);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Hexfray", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.x, size.y, flags);
  if (!window) {
    std::cerr << "hexfray: no window can be opened: " << SDL_GetError() << "\n";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    return 1;
  }
  Stage("window");
  bool vsync = false;
  SDL_Renderer* sdl = CreateRenderer(window, vsync);
  Stage("renderer");
  int code = 0;
  {
    Presenter p;
    std::string error;
    if (!sdl || !p.Init(sdl, options, error)) {
      std::cerr << "hexfray: " << (sdl ? error : std::string(SDL_GetError())) << "\n";
      code = 1;
    } else {
      auto sound = std::make_unique<SoundBackend>(p.manifest, p.root);
      SoundBackend* soundRaw = sound->Open() ? sound.get() : nullptr;
      if (soundRaw) engine.Audio().SetBackend(std::move(sound));

      InputMapper input;
      bool reportFirst = options.reportFirstFrame || EnvFlag("HEXFRAY_FRAME_STATS");
      bool screenshot = options.screenshotPath.has_value();
      bool hidden = false, dirty = true, first = true, running = true;
      std::uint64_t lastHash = 0;
      const auto period = std::chrono::duration<double>(1.0 / std::max(1.0, options.targetFps));
      auto last = Clock::now(), next = last;
      // Measurement runs: stop after this much real time and print what the frames cost.
      double quitAfter = EnvSeconds("HEXFRAY_QUIT_AFTER");
      bool forceRedraw = EnvFlag("HEXFRAY_FORCE_REDRAW");  // the worst case: every frame drawn
      auto loopStart = last;
      double loopCpu = CpuSeconds();
      long frames = 0, presented = 0;
      while (running) {
        auto frameStart = Clock::now();
        int ow = 0, oh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        SDL_GetWindowSize(window, &ww, &wh);
        View view = View::Fit(ow, oh, logical.x, logical.y);
        input.SetView(view, ww > 0 ? static_cast<float>(ow) / ww : 1.0f);
        input.SetWindowSize(ww, wh);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          if (e.type == SDL_QUIT) running = false;
          if (e.type == SDL_WINDOWEVENT) {
            Uint8 w = e.window.event;
            if (w == SDL_WINDOWEVENT_HIDDEN || w == SDL_WINDOWEVENT_MINIMIZED) hidden = true;
            if (w == SDL_WINDOWEVENT_SHOWN || w == SDL_WINDOWEVENT_RESTORED ||
                w == SDL_WINDOWEVENT_EXPOSED || w == SDL_WINDOWEVENT_SIZE_CHANGED) {
              hidden = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
              dirty = true;
            }
          }
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            dirty = true;
            continue;
          }
          input.Handle(e, engine.Events());
        }
        if (quitAfter > 0 &&
            std::chrono::duration<double>(frameStart - loopStart).count() >= quitAfter)
          running = false;
        if (!running) break;
        ++frames;
        if (options.beforeFrame && !options.beforeFrame(engine)) break;
        double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        engine.Step(screenshot ? 1.0 / 60.0 : std::clamp(dt, 0.0, 0.1));
        if (engine.QuitRequested()) break;

        bool shotNow = screenshot && engine.GameClock().Time() + 1e-9 >= options.screenshotAt;
        if (!hidden && (!screenshot || shotNow)) {
          if (first) Stage("before build");
          p.drawer->Build(engine, view);
          if (first) Stage("built");
          std::uint64_t h = p.drawer->Hash();
          if (h != lastHash || dirty || shotNow || forceRedraw) {
            p.drawer->Execute(sdl);
            if (first) Stage("executed");
            if (shotNow) {
              std::string err;
              code = SavePng(sdl, ow, oh, *options.screenshotPath, err) ? 0 : 1;
              if (code) std::cerr << "hexfray: " << err << "\n";
              running = false;
            }
            SDL_RenderPresent(sdl);
            ++presented;
            lastHash = h;
            dirty = false;
            if (first) {
              first = false;
              // The frames' cost is counted from here: start-up is the first frame's time.
              loopStart = Clock::now();
              loopCpu = CpuSeconds();
              frames = presented = 0;
              if (reportFirst && !screenshot)
                std::cerr << "first frame presented at "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                                   kProcessStart)
                                 .count()
                          << " ms\n";
            }
          }
          p.art->EndFrame();
          p.ReportMissing(soundRaw ? soundRaw->TakeMissing() : std::vector<std::string>{});
        }
        if (screenshot) continue;
        next += std::chrono::duration_cast<Clock::duration>(period);
        auto now = Clock::now();
        if (next < now - std::chrono::duration_cast<Clock::duration>(period)) next = now;
        if (next > now) std::this_thread::sleep_until(next);
      }
      if (reportFirst && frames > 0) {
        double wall = std::chrono::duration<double>(Clock::now() - loopStart).count();
        double cpu = CpuSeconds() - loopCpu;
        std::cerr << "frame stats: " << frames << " frames, " << presented << " presented, "
                  << frames / std::max(1e-9, wall) << " fps, "
                  << 1000.0 * cpu / std::max(1L, presented) << " ms CPU per presented frame, "
                  << 1000.0 * cpu / frames << " ms CPU per frame, peak memory "
                  << PeakKilobytes() / 1024 << " MB\n";
      }
      engine.Audio().SetBackend(nullptr);
    }
  }
  if (sdl) SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
  return code;
}

bool RenderScenePng(engine::Engine& engine, const std::string& path, int width, int height,
                    const WindowOptions& options, std::string& error) {
  InitLibraries();
  Surface target = MakeSurface(width, height);
  if (!target) {
    error = "no picture of that size can be made";
    return false;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
  if (!r) {
    error = std::string("no offscreen renderer: ") + SDL_GetError();
    return false;
  }
  bool ok = false;
  {
    Presenter p;
    if (p.Init(r, options, error)) {
      engine::Vec2 logical = engine.ScreenSize();
      View view = View::Fit(width, height, logical.x, logical.y);
      // Two passes, so pictures drawn at a steady size get their scaled copies as in a window.
      for (int pass = 0; pass < 2; ++pass) {
        p.drawer->Build(engine, view);
        p.drawer->Execute(r);
      }
      p.ReportMissing();
      ok = SavePng(r, width, height, path, error);
    }
  }
  SDL_DestroyRenderer(r);
  return ok;
}

int RunHeadlessScreenshot(engine::Engine& engine, const WindowOptions& options) {
  if (!options.screenshotPath) return 0;
  while (engine.GameClock().Time() + 1e-9 < options.screenshotAt && !engine.QuitRequested()) {
    if (options.beforeFrame && !options.beforeFrame(engine)) break;
    engine.Step(1.0 / 60.0);
  }
  engine::Vec2 logical = engine.ScreenSize();
  std::string error;
  if (!RenderScenePng(engine, *options.screenshotPath, static_cast<int>(logical.x),
                      static_cast<int>(logical.y), options, error)) {
    std::cerr << "hexfray: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace frontend
