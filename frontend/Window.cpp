#include "frontend/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <sys/resource.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "engine/Audio.h"
#include "engine/EventSystem.h"
#include "engine/Services.h"
#include "frontend/ArtCache.h"
#include "frontend/Browser.h"
#include "frontend/Input.h"
#include "frontend/Manifest.h"
#include "frontend/MessageBox.h"
#include "frontend/Rumble.h"
#include "frontend/SceneDrawer.h"
#include "frontend/SoundBackend.h"

namespace frontend {
namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program loads: the reference for the time to the first frame.
const Clock::time_point kProcessStart = Clock::now();

// A picture's moment counts the game's own steps, as a script's wait does: the unscaled clock,
// to the nearest 1/60 s step. The scaled clock stands still while a battle is paused, and a
// picture waiting for it would wait for ever.
bool PictureDue(const engine::Engine& engine, const WindowOptions& options) {
  const engine::Ticks halfStep = engine::SecondsToTicks(engine::kFixedStep) / 2;
  return engine.GameClock().UnscaledNow() + halfStep > engine::SecondsToTicks(options.screenshotAt);
}

long long Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

double CpuSeconds(int who = RUSAGE_SELF) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The calling thread's own time where the system tells it apart, else the process's.
double ThreadCpuSeconds() {
#ifdef RUSAGE_THREAD
  return CpuSeconds(RUSAGE_THREAD);
#else
  return CpuSeconds();
#endif
}

long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The process's memory now (resident), where the system tells it; 0 elsewhere.
long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string Megabytes(size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

double EnvSeconds(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : 0.0;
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

// Sounds that could not be had just now: not missing, since they are tried again.
void ReportDelayed(const std::vector<std::string>& sounds) {
  if (sounds.empty()) return;
  std::string line = "hexfray: sounds not loaded for now, tried again when played:";
  for (size_t i = 0; i < sounds.size(); ++i)
    line += (i ? ", " : " ") + sounds[i];
  std::cerr << line << "\n";
}

void InitLibraries() {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (!TTF_WasInit()) TTF_Init();
}

// Bytes written into `buffer`, which must outlive the stream.
SDL_RWops* MemoryWriter(std::string& buffer) {
  SDL_RWops* rw = SDL_AllocRW();
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &buffer;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* bytes, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(bytes), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

// The picture library writes through buffered files and reports no error when the disk fills
// or the target refuses bytes (/dev/full), so the finished bytes are written here, checked.
bool WriteChecked(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) out.close();
  if (out) return true;
  error = path + ": cannot be written: " + std::strerror(errno);
  return false;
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
  std::string png;
  if (IMG_SavePNG_RW(shot.get(), MemoryWriter(png), 1) != 0) {
    error = path + ": the picture could not be made: " + IMG_GetError();
    return false;
  }
  return WriteChecked(path, png, error);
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

// Where the kernel offers no graphics device, any GL runs on the processor: trying one first
// would cost a tenth of a second before the first frame and tens of megabytes of libraries.
bool MayHaveGraphicsProcessor() {
#ifdef __linux__
  std::error_code ec;
  return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidia0", ec);
#else
  return true;
#endif
}

// "auto": a graphics processor draws where there is one, in the browser through WebGL; the
// software renderer where there is none (a browser without WebGL, a GL on the processor).
std::string RendererWanted() {
  const char* choice = std::getenv("HEXFRAY_RENDERER");
  if (choice && *choice) return choice;
  return "auto";
}

struct RendererChoice {
  SDL_Renderer* renderer = nullptr;
  std::string why;  // the renderer's name and how it was chosen, for the measurement report
};

RendererChoice CreateRenderer(SDL_Window* window) {
  std::string want = RendererWanted();
  std::string dropped = want + ": asked for";
  if (want == "auto" && !MayHaveGraphicsProcessor()) {
    dropped = "auto: no graphics processor";
  } else if (want == "gpu" || want == "auto") {
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r) {
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(r, &info);
      std::string name = info.name ? info.name : "accelerated";
      bool gl = name.compare(0, 6, "opengl") == 0;
      if (want == "gpu" || !(gl && IsSoftwareGl())) return {r, name + " (" + want + ")"};
      SDL_DestroyRenderer(r);
      dropped = "auto: its GL runs on the processor";
    } else {
      dropped = want + ": no accelerated renderer";
    }
  }
  return {SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE), "software (" + dropped + ")"};
}

// The software renderer presents through the plain frame buffer, on one core; without the
// hint SDL would present through a GL that runs on every core.
void ChooseFramebuffer() {
  if (RendererWanted() != "gpu") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Pictures take megabytes each and come and go with the scenes. Left to itself, glibc raises the
// size it maps apart to that of any such buffer freed, so the next pictures are carved from the
// heap and their memory stays with the process once they are gone: big buffers are always
// mapped apart, and given back when freed.
void MapBigBuffersApart() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Each thread that composed a picture got a heap of its own, kept once it was done: a couple
  // serve them all.
  mallopt(M_ARENA_MAX, 2);
#endif
}

// What a scene's objects, labels and files left free in the heap stays with the process until
// the heap is told to give it back (5 MB of a battle's 78): it is, every few seconds of frames.
void GiveBackFreeHeap() {
#ifdef __GLIBC__
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last = Clock::now();
  if (Clock::now() - last < std::chrono::seconds(2)) return;
  last = Clock::now();
  malloc_trim(0);
#endif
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

namespace {

// What frames cost once the first one is shown: the figures of a measurement run.
struct FrameStats {
  Clock::time_point start = Clock::now();
  double cpu = CpuSeconds(), ownCpu = ThreadCpuSeconds();  // the loop's own thread
  long frames = 0, presented = 0, mended = 0;

  void Restart() { *this = FrameStats{}; }
  void Print() const {
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double used = CpuSeconds() - cpu;
    std::cerr << "frame stats: " << frames << " frames, " << presented << " presented (" << mended
              << " mended in place), " << frames / std::max(1e-9, wall) << " fps, "
              << 1000.0 * used / std::max(1L, presented) << " ms CPU per presented frame, "
              << 1000.0 * used / std::max(1L, frames) << " ms CPU per frame, "
              << 100.0 * used / std::max(1e-9, wall) << " % of a core, peak memory "
              << PeakKilobytes() / 1024 << " MB; the window's thread: "
              << 100.0 * (ThreadCpuSeconds() - ownCpu) / std::max(1e-9, wall)
              << " % (the rest: sound, pictures made aside)\n";
  }
};

// One window's frames: input, the engine's step, drawing when something changed, pacing.
class WindowLoop {
 public:
  WindowLoop(engine::Engine& engine, const WindowOptions& options, SDL_Window* window,
             SDL_Renderer* renderer, Presenter& presenter, SoundBackend* sound,
             const std::string& rendererWhy)
      : engine_(engine),
        options_(options),
        window_(window),
        renderer_(renderer),
        p_(presenter),
        sound_(sound) {
#ifndef __EMSCRIPTEN__
    // A frame does not stop for a big copy at a new size; a screenshot shows the steady look.
    p_.art->ComposeCopiesAside(!screenshot_);
#endif
    if (report_) std::cerr << "renderer: " << rendererWhy << "\n";
    // The software renderer draws into the window's pixels: opaque pictures and the cached
    // picture in the same layout are copied there as they are, not converted pixel by pixel.
    if (patchable_ && SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888) {
      p_.art->KeepOpaqueAs(SDL_PIXELFORMAT_RGB888);
      p_.drawer->KeepCacheAs(SDL_PIXELFORMAT_RGB888);
    }
  }

  // Native: frames back to back, paced to the target rate. A browser calls Frame() itself, once
  // per animation frame, and Finish() when it returns false.
  int Run() {
    while (Frame()) {
      if (!screenshot_) Pace();
    }
    return Finish();
  }

  // One frame: input, the step, drawing. False once the run is over.
  bool Frame() {
    auto frameStart = Clock::now();
    View view = UpdateView();
    PollEvents();
    if (quitAfter_ > 0 &&
        std::chrono::duration<double>(frameStart - stats_.start).count() >= quitAfter_)
      running_ = false;
    if (!running_) return false;
    // A frame that would show art still on its way was not shown: the game waits for it, with
    // the last frame on the screen, and the wait is not played as time.
    if (waitingForFiles_) {
      if (!p_.art->TakeArrivedFiles()) return true;
      waitingForFiles_ = false;
      dirty_ = true;
      last_ = frameStart;
    }
    if (options_.beforeFrame && !options_.beforeFrame(engine_)) return false;
    if (statsRestartAt_ && frameStart >= *statsRestartAt_) {
      statsRestartAt_.reset();
      stats_.Restart();  // the warm-up is over: the scene's pictures are made at their sizes
    }
    ++stats_.frames;
    double dt = std::chrono::duration<double>(frameStart - last_).count();
    last_ = frameStart;
    double step = screenshot_ ? engine::kFixedStep : std::clamp(dt, 0.0, maxStep_);
    if (options_.stepFrame) {
      steps_ = std::max(1, options_.stepFrame(engine_, step));
    } else {
      engine_.Step(step);
      steps_ = 1;
    }
    maxStep_ = kMaxStep;
    presented_ = false;
    changedMuch_ = false;
    if (engine_.QuitRequested()) return false;
    bool shotNow = screenshot_ && PictureDue(engine_, options_);
    // A hidden window draws nothing; a screenshot run draws only the frame it pictures. A scene
    // built at the end of this step is drawn once the next one has started it.
    startPending_ = !hidden_ && engine_.SceneAwaitsStart();
    bool drawable = !hidden_ && !startPending_;
    if (drawable && (!screenshot_ || shotNow)) Draw(view, shotNow);
    // A change the drawer foresaw (an animation's next frame) keeps the loop quiet: only a
    // change of the game's own, or movement, wakes it to full rate.
    bool moving = !hidden_ && p_.drawer->Moving();
    bool foreseen = engine_.GameClock().Time() + 1e-9 >= foreseenAt_;
    foreseenAt_ = hidden_ ? std::numeric_limits<double>::infinity() : p_.drawer->NextChange();
    quietFrames_ = (presented_ || moving) && !foreseen ? 0 : quietFrames_ + 1;
    NoteSlowMotion();
    return running_;
  }

  // Frames presented since the first one, and the scene they show.
  long Presented() const {
    return stats_.presented;
  }
  const std::string& Scene() const {
    return scene_;
  }

  int Finish() {
    if (report_ && stats_.frames > 0) {
      stats_.Print();
      PrintMemory();
    }
    if (screenshot_ && !shotTaken_ && code_ == 0) {
      // Asked for a picture and ended without one: that is no success.
      std::cerr << "hexfray: the run ended after " << engine_.GameClock().UnscaledTime()
                << " s of game steps, before the picture asked for at " << options_.screenshotAt
                << " s; none was written\n";
      code_ = kFrontendError;
    }
    return code_;
  }

 private:
  View UpdateView() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    engine::Vec2 logical = engine_.ScreenSize();
    View view = View::Fit(ow, oh, logical.x, logical.y);
    input_.SetView(view, ww > 0 ? static_cast<float>(ow) / ww : 1.0f);
    input_.SetWindowSize(ww, wh);
    return view;
  }

  void PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running_ = false;
      if (e.type == SDL_WINDOWEVENT) WindowEvent(e.window.event);
      if (IsInput(e.type)) lastInput_ = Clock::now();
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) ToggleFullscreen();
        continue;
      }
      input_.Handle(e, engine_.Events());
    }
  }

  static bool IsInput(Uint32 type) {
    return (type >= SDL_KEYDOWN && type <= SDL_MOUSEWHEEL) ||
           (type >= SDL_FINGERDOWN && type <= SDL_FINGERMOTION);
  }

  void WindowEvent(Uint8 what) {
    if (what == SDL_WINDOWEVENT_HIDDEN || what == SDL_WINDOWEVENT_MINIMIZED) hidden_ = true;
    if (what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_RESTORED ||
        what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) {
      hidden_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
      dirty_ = true;
    }
  }

  void ToggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dirty_ = true;
  }

  void Draw(const View& view, bool shotNow) {
    if (engine_.ActiveSceneName() != scene_ || first_) {
      scene_ = engine_.ActiveSceneName();
      if (first_) firstParts_.drawStart = Clock::now();
      // The frame waits only for what it shows; closed panels' art is made after it.
      SceneDrawer::SceneArt art = p_.drawer->PictureIds(engine_, view);
      p_.art->StartPrefetch(art.sized, art.hidden);
      p_.drawer->PrepareTexts(engine_, view);
      p_.art->FinishPrefetch();
      if (first_) firstParts_.artMade = Clock::now();
    }
    // A screenshot shows the frame as it looks once steady: pictures drawn at a size they keep
    // get their copies made at that size, as the frame before would have.
    if (shotNow) p_.drawer->Build(engine_, view);
    p_.drawer->Build(engine_, view);
    if (p_.art->WaitingForFiles()) {
      waitingForFiles_ = true;
      return;
    }
    if (first_) firstParts_.built = Clock::now();
    std::uint64_t hash = p_.drawer->Hash();
    // What is already shown is not drawn again.
    if (hash != lastHash_ || dirty_ || shotNow || forceRedraw_) {
      // Where the window keeps its pixels, a frame that differs in a few places (a pulse, a
      // label) is mended there and only those rectangles are sent to the display.
      bool mended = patchable_ && !dirty_ && !shotNow && !forceRedraw_ &&
                    p_.drawer->ExecuteDamaged(renderer_, damage_);
      if (!mended) p_.drawer->Execute(renderer_);
      if (shotNow) Screenshot(view);
      changedMuch_ = !mended;
      if (mended) {
        ++stats_.mended;
        SDL_RenderFlush(renderer_);
        SDL_UpdateWindowSurfaceRects(window_, damage_.data(), static_cast<int>(damage_.size()));
      } else {
        SDL_RenderPresent(renderer_);
      }
      ++stats_.presented;
      presented_ = true;
      lastHash_ = hash;
      dirty_ = false;
      if (first_) FirstFrameShown();
    }
    p_.art->EndFrame();
    GiveBackFreeHeap();
    p_.ReportMissing(sound_ ? sound_->TakeMissing() : std::vector<std::string>{});
    if (sound_) {
      ReportDelayed(sound_->TakeDelayed());
      sound_->ForgetUnplayed(static_cast<double>(SDL_GetTicks64()) / 1000);
    }
  }

  void Screenshot(const View& view) {
    shotTaken_ = true;
    std::string error;
    code_ = SavePng(renderer_, view.outputW, view.outputH, *options_.screenshotPath, error)
                ? 0
                : kFrontendError;
    if (code_) std::cerr << "hexfray: " << error << "\n";
    running_ = false;
  }

  // Where the memory goes: what the art cache, the frame cache and the sounds hold, in MB.
  void PrintMemory() const {
    ArtCache::Held a = p_.art->Footprint();
    std::cerr << "memory held: pictures " << Megabytes(a.pictures) << ", their own pixels "
              << Megabytes(a.own) << ", copies at drawn sizes " << Megabytes(a.copies)
              << ", mirrored " << Megabytes(a.mirrored) << ", tinted " << Megabytes(a.tinted)
              << ", sprite frames " << Megabytes(a.frames) << ", texts " << Megabytes(a.texts)
              << ", files read " << Megabytes(a.decoded) << ", frame cache "
              << Megabytes(p_.drawer->CacheBytes()) << ", sounds "
              << Megabytes(sound_ ? sound_->DecodedBytes() : 0) << "; the process "
              << ResidentKilobytes() / 1024 << " MB now, " << PeakKilobytes() / 1024
              << " MB at most\n";
  }

  void FirstFrameShown() {
    first_ = false;
#ifdef __EMSCRIPTEN__
    // The page's loading bar gives way to the canvas now, and tests read the time.
    EM_ASM({
      if (Module["hexfrayFirstFrame"]) Module["hexfrayFirstFrame"]();
    });
#endif
    stats_.Restart();  // start-up counts as the first frame's time, not as frame cost
    if (statsFrom_ > 0) statsRestartAt_ = Clock::now() + ToDuration(statsFrom_);
    if (report_ && !screenshot_) {
      auto now = Clock::now();
      std::cerr << "first frame presented at " << Milliseconds(kProcessStart, now) << " ms\n"
                << "first frame's parts: start-up and scene "
                << Milliseconds(kProcessStart, firstParts_.drawStart) << " ms, art "
                << Milliseconds(firstParts_.drawStart, firstParts_.artMade)
                << " ms, layout and text " << Milliseconds(firstParts_.artMade, firstParts_.built)
                << " ms, drawing " << Milliseconds(firstParts_.built, now) << " ms\n";
    }
  }

  void Pace() {
    // A scene built at the end of this frame is shown by the next one: the player waits for it,
    // the frame period does not.
    if (startPending_) {
      next_ = Clock::now();
      return;
    }
    // The game may change its frame rate at any time; 0 or below runs as fast as it goes.
    double fps =
        options_.targetFps > 0 ? options_.targetFps : engine_.Platform().App().TargetFrameRate();
    auto now = Clock::now();
    if (fps <= 0) {
      next_ = now;
      return;
    }
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    next_ += period;
    if (next_ < now - period) next_ = now;  // fell behind: do not rush to catch up
    // Frames that would change nothing are not run: the loop waits for input or for the next
    // moment something is due, and the step after the wait covers all of it.
    std::optional<double> wait = IdleSeconds();
    if (!wait) wait = SlowSeconds();
    if (wait && now + ToDuration(*wait) > next_) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(*wait * 1000)));
      auto woke = Clock::now();
      maxStep_ = std::max(kMaxStep, std::chrono::duration<double>(woke - last_).count() + 0.001);
      next_ = woke;
      return;
    }
    if (next_ > now) std::this_thread::sleep_until(next_);
  }

  // Motion that changes the picture seldom (a pulse in steps of a few pixels, a drift by a pixel
  // now and then) is looked at a few times a second, not at the full rate: once nothing was
  // pressed for a while and most frames of the last half second showed nothing new. A look
  // that changed much of the picture is followed by a frame at the full rate: when that one
  // changes too, twice in a row, the motion is fast and the full rate comes back, as it does at
  // once for a press or drawn motion at hand.
  void NoteSlowMotion() {
    if (!slow_) {
      shownRecently_[frameSlot_] = presented_;
      frameSlot_ = (frameSlot_ + 1) % kSlowWindow;
      ++fullFrames_;
    } else if (probing_) {
      probing_ = false;
      fastProbes_ = presented_ ? fastProbes_ + 1 : 0;
    } else {
      lookChangedMuch_ = changedMuch_;
      probeNext_ = changedMuch_;
    }
  }

  std::optional<double> SlowSeconds() {
    bool allowed = !forceRedraw_ && !screenshot_ &&
                   !(options_.wantsEveryFrame && options_.wantsEveryFrame()) &&
                   Clock::now() - lastInput_ >= ToDuration(kInputHoldSeconds) && fastProbes_ < 2;
    int shown = 0;
    for (bool b : shownRecently_)
      shown += b;
    bool seldom = fullFrames_ >= kSlowWindow && shown * 3 <= kSlowWindow;
    if (!allowed || (!slow_ && !seldom)) return LeaveSlow();
    // Drawn motion at hand (a lunge, a frame of an animation) brings the full rate back; what
    // the game has due later is looked at on time. What it has due on every frame (a routine
    // that waits a mere instant) shows in how seldom the picture changed.
    double now = engine_.GameClock().Time();
    double scale = engine_.GameClock().TimeScale();
    double drawn = p_.drawer->NextChange(), due = std::numeric_limits<double>::infinity();
    if (auto at = engine_.NextDueTime()) due = engine::TicksToSeconds(*at);
    if (due <= now + engine::kFixedStep) due = std::numeric_limits<double>::infinity();
    if (scale > 0 && drawn - now < engine::kFixedStep) return LeaveSlow();
    slow_ = true;
    if (probeNext_) {
      probeNext_ = false;
      probing_ = true;
      return std::nullopt;  // the next frame comes at the full rate
    }
    double wait = 1.0 / (lookChangedMuch_ ? kSlowBigFps : kSlowFps);
    double left = std::min(drawn, due) - now;
    if (scale > 0 && std::isfinite(left)) wait = std::min(wait, left / scale / steps_);
    return wait;
  }

  std::optional<double> LeaveSlow() {
    if (slow_) fullFrames_ = 0;  // the full rate is watched afresh before the next slow look
    slow_ = probing_ = probeNext_ = lookChangedMuch_ = false;
    fastProbes_ = 0;
    return std::nullopt;
  }

  static Clock::duration ToDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // How long nothing will change without input; nothing when the next frame may change.
  std::optional<double> IdleSeconds() const {
    // Two quiet frames in a row: a change that a behaviour makes every frame shows at once.
    if (forceRedraw_ || screenshot_ || quietFrames_ < 2) return std::nullopt;
    if (options_.wantsEveryFrame && options_.wantsEveryFrame()) return std::nullopt;
    double now = engine_.GameClock().Time();
    double until = hidden_ ? std::numeric_limits<double>::infinity() : p_.drawer->NextChange();
    // Something due every frame that has changed nothing for a while (a routine that counts a
    // label toward its value, waiting a mere instant each time) is run a few times a second
    // only; what is due later is still met on time, and input wakes the loop at once.
    bool settled = quietFrames_ >= kSettledFrames;
    if (auto due = engine_.NextDueTime()) {
      double at = engine::TicksToSeconds(*due);
      if (!(settled && at <= now + engine::kFixedStep)) until = std::min(until, at);
    }
    double scale = engine_.GameClock().TimeScale();
    double wait = settled ? kSettledWait : kMaxIdleWait;
    if (scale > 0 && std::isfinite(until)) wait = std::min(wait, (until - now) / scale / steps_);
    if (wait <= 0) return std::nullopt;
    return wait;
  }

  engine::Engine& engine_;
  const WindowOptions& options_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  Presenter& p_;
  SoundBackend* sound_;
  InputMapper input_;
  bool screenshot_ = options_.screenshotPath.has_value();
  bool shotTaken_ = false;
  bool report_ = options_.reportFirstFrame || EnvFlag("HEXFRAY_FRAME_STATS");
  double quitAfter_ = EnvSeconds("HEXFRAY_QUIT_AFTER");  // measurement runs end by themselves
  double statsFrom_ = EnvSeconds("HEXFRAY_STATS_FROM");  // and may leave out a warm-up
  std::optional<Clock::time_point> statsRestartAt_;
  bool forceRedraw_ = EnvFlag("HEXFRAY_FORCE_REDRAW");  // the worst case: every frame drawn
  int steps_ = 1;                                       // game steps the last frame ran
  // The longest step after an ordinary frame; a stall longer than this is not played as time.
  static constexpr double kMaxStep = 0.1;
  // An idle loop still looks now and then, for changes a behaviour makes without being due.
  static constexpr double kMaxIdleWait = 0.5;
  static constexpr int kSettledFrames = 30;  // half a second at 60 Hz without any change
  static constexpr double kSettledWait = 0.25;
  bool running_ = true, hidden_ = false, dirty_ = true, first_ = true, presented_ = false;
  bool waitingForFiles_ = false;
  bool startPending_ = false;  // the last frame built a scene, to be shown by the next
  // Where the time to the first frame goes, for the measurement report.
  struct {
    Clock::time_point drawStart, artMade, built;
  } firstParts_;
  int quietFrames_ = 0;  // frames in a row that showed nothing unforeseen and moved nothing
  // Slow motion: whether the loop only looks now and then (kSlowFps times a second, kSlowBigFps
  // after a look that changed much of the picture), what the last frames at the full rate
  // showed, and the frames at the full rate that follow big changes.
  static constexpr int kSlowFps = 15, kSlowBigFps = 4;
  static constexpr int kSlowWindow = 30;
  static constexpr double kInputHoldSeconds = 1.0;
  bool slow_ = false, changedMuch_ = false, lookChangedMuch_ = false;
  bool probeNext_ = false, probing_ = false;
  std::array<bool, kSlowWindow> shownRecently_{};
  int frameSlot_ = 0, fullFrames_ = 0, fastProbes_ = 0;
  Clock::time_point lastInput_ = Clock::now();
  double foreseenAt_ = std::numeric_limits<double>::infinity();
  // The plain software renderer draws straight into the window's own pixels, which stay.
  bool patchable_ = [this] {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
           std::strcmp(info.name, "software") == 0;
  }();
  std::vector<SDL_Rect> damage_;
  double maxStep_ = kMaxStep;
  std::uint64_t lastHash_ = 0;
  std::string scene_;
  Clock::time_point last_ = Clock::now(), next_ = last_;
  FrameStats stats_;
  int code_ = 0;
};

#ifdef __EMSCRIPTEN__
// The canvas's size on the page in device pixels; `otherwise` while the page shows none. The
// page keeps it as its layout changes (web/hexfray-page.js): asked of the browser, it would lay
// the page out at every frame.
SDL_Point CanvasPixels(SDL_Point otherwise) {
  int w = EM_ASM_INT({ return Module["hexfrayCanvasW"] | 0; });
  int h = EM_ASM_INT({ return Module["hexfrayCanvasH"] | 0; });
  if (w < 1 || h < 1) return otherwise;
  return {w, h};
}
#endif

SDL_Window* OpenWindow(const engine::Engine& engine, const WindowOptions& options) {
  MapBigBuffersApart();
  ChooseFramebuffer();
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // touches come as finger events only
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return nullptr;
  InitLibraries();
  engine::Vec2 logical = engine.ScreenSize();
  SDL_Point size = InitialWindowSize(logical.x, logical.y);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas to the whole screen; the window has its device pixels, so the
  // picture is as sharp as the phone's screen (SDL's own high-density mode leaves the software
  // frame buffer at the lower count). The page's frames follow later changes (BrowserFrame).
  size = CanvasPixels(size);
  flags = 0;
  // A 2D renderer tests no depth: without the buffer the page clears less at every frame and
  // holds a screen's worth less of the graphics memory.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow("Hexfray", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.x, size.y, flags);
  if (!w) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    return nullptr;
  }
  // Below a third of the logical size the tiles are too small to touch.
  SDL_SetWindowMinimumSize(w, static_cast<int>(logical.x / 3), static_cast<int>(logical.y / 3));
  return w;
}

}  // namespace

int RunWindow(engine::Engine& engine, const WindowOptions& options) {
  SDL_Window* window = OpenWindow(engine, options);
  if (!window) {
    std::cerr << "hexfray: no window can be opened: " << SDL_GetError() << "\n";
    return kFrontendError;
  }
  RendererChoice chosen = CreateRenderer(window);
  SDL_Renderer* renderer = chosen.renderer;
  int code = kFrontendError;  // a broken manifest or no renderer: bad input, not a failed expect
  {
    Presenter p;
    std::string error;
    if (!renderer || !p.Init(renderer, options, error)) {
      const std::string said = "hexfray: " + (renderer ? error : std::string(SDL_GetError()));
      std::cerr << said << "\n";
      ShowMessageBox(MessageKind::Error, said);  // the window opened, so a box can too
    } else {
      // Without a sound device the engine's silent backend stays in place.
      auto sound = std::make_unique<SoundBackend>(p.manifest, p.root);
      SoundBackend* live = sound->Open() ? sound.get() : nullptr;
      if (live) engine.Audio().SetBackend(std::move(sound));
      const Rumble rumble(engine.Platform().Vibration());
      code = WindowLoop(engine, options, window, renderer, p, live, chosen.why).Run();
      if (live) engine.Audio().SetBackend(nullptr);
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
  return code;
}

#ifdef __EMSCRIPTEN__
namespace {

// Everything a page's window needs between animation frames; it lives as long as the page.
struct BrowserRun {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Presenter presenter;
  std::unique_ptr<WindowLoop> loop;
  double busyMs = 0;
  long frames = 0;
  std::string scene;
};

void BrowserFrame(void* data) {
  auto* run = static_cast<BrowserRun*>(data);
  double start = emscripten_get_now();
  // A turned phone or a resized page: the window follows the canvas.
  int w = 0, h = 0;
  SDL_GetWindowSize(run->window, &w, &h);
  SDL_Point want = CanvasPixels({w, h});
  if (want.x != w || want.y != h) SDL_SetWindowSize(run->window, want.x, want.y);
  bool goOn = run->loop->Frame();
  run->busyMs += emscripten_get_now() - start;
  ++run->frames;
  // What a frame costs the page's one thread, for the page's figures and the smoke test, and
  // which scene it drew: the measuring script leaves a scene's first frame out of play's.
  EM_ASM(
      {
        Module["hexfrayFrames"] = $0;
        Module["hexfrayBusyMs"] = $1;
        Module["hexfrayPresented"] = $2;
      },
      static_cast<int>(run->frames), run->busyMs, static_cast<int>(run->loop->Presented()));
  if (run->loop->Scene() != run->scene) {
    run->scene = run->loop->Scene();
    EM_ASM({ Module["hexfrayScene"] = UTF8ToString($0); }, run->scene.c_str());
  }
  if (!goOn) {
    run->loop->Finish();
    emscripten_cancel_main_loop();
  }
}

}  // namespace

int StartBrowserWindow(engine::Engine& engine, const WindowOptions& options) {
  auto* run = new BrowserRun;  // never freed: the page's frames use it until the page goes
  run->options = options;
  run->window = OpenWindow(engine, run->options);
  if (!run->window) {
    std::cerr << "hexfray: no window can be opened: " << SDL_GetError() << "\n";
    return kFrontendError;
  }
  RendererChoice chosen = CreateRenderer(run->window);
  run->renderer = chosen.renderer;
  EM_ASM({ Module["hexfrayRenderer"] = UTF8ToString($0); }, chosen.why.c_str());
  std::string error;
  if (!run->renderer || !run->presenter.Init(run->renderer, run->options, error)) {
    std::cerr << "hexfray: " << (run->renderer ? error : std::string(SDL_GetError())) << "\n";
    return kFrontendError;
  }
  auto sound = std::make_unique<SoundBackend>(run->presenter.manifest, run->presenter.root);
  SoundBackend* live = sound->Open() ? sound.get() : nullptr;
  if (live) engine.Audio().SetBackend(std::move(sound));
  run->loop = std::make_unique<WindowLoop>(engine, run->options, run->window, run->renderer,
                                           run->presenter, live, chosen.why);
  // 0 frames a second: one frame per animation frame of the browser.
  emscripten_set_main_loop_arg(BrowserFrame, run, 0, 0);
  return 0;
}

#endif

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
      SceneDrawer::SceneArt art = p.drawer->PictureIds(engine, view);
      p.art->PrefetchDrawn(art.sized);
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

int RunHeadlessScreenshot(engine::Engine& engine, const WindowOptions& options, std::ostream& err) {
  if (!options.screenshotPath) return 0;
  // At least one step: a scene builds its board when it first runs, and a picture of the frame
  // before that shows none.
  bool stepped = false;
  while ((!stepped || engine.SceneAwaitsStart() || !PictureDue(engine, options)) &&
         !engine.QuitRequested()) {
    if (options.beforeFrame && !options.beforeFrame(engine)) break;
    engine.Step(engine::kFixedStep);
    stepped = true;
  }
  engine::Vec2 logical = engine.ScreenSize();
  std::string error;
  if (!RenderScenePng(engine, *options.screenshotPath, static_cast<int>(logical.x),
                      static_cast<int>(logical.y), options, error)) {
    err << "hexfray: " << error << "\n";
    return kFrontendError;
  }
  return 0;
}

}  // namespace frontend
