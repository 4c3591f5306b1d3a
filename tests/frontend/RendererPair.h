#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "frontend/ArtCache.h"
#include "frontend/Manifest.h"
#include "frontend/Pixels.h"
#include "frontend/SceneDrawer.h"

namespace frontend_test {

// One engine's frames drawn by two renderers side by side, each with an art cache and a drawer
// of its own, as a window has them: the plain software renderer on a surface, and a window's GL
// renderer, read back before each frame is shown. Under Xvfb Mesa's GL runs on the processor and
// stands in for a graphics processor: what it draws counts here, not how fast.
class RendererPair {
 public:
  // How two frames differ: the share of pixels whose largest channel difference exceeds the
  // levels asked, the largest difference, and the mean one.
  struct Apart {
    double share = 0;
    int worst = 0;
    double mean = 0;
    int blocks = 0;  // of kBlock x kBlock pixels, more than half of them apart
  };
  static constexpr int kBlock = 8;

  // What the two frames may differ by: GL rounds a blend or an edge by a few levels (layers of
  // them over a dimmed page add up to a few more), rasterises the edges of a leaning picture its
  // own way and filters a picture it scales its own way (on a scene's first frame, before the
  // copies at the drawn sizes are made). A fault (a picture missing, stale, misplaced or mirrored
  // wrong, a cached picture drawn over what lies on it) leaves a patch where most pixels differ.
  // A first frame may differ by twice the share: the hex tube's first frame leans the tiles of
  // its sides, which GL rasterises its own way, and on a loaded machine it has differed by
  // 1.0-1.1 % (its later frames within the share).
  static constexpr int kLevels = 24;
  static constexpr double kShare = 0.01, kFirstFrameShare = 0.02, kMean = 4;

  // Empty when the last frames agree within those bounds, else how they differ.
  std::string Differs(bool firstFrame) const {
    Apart a = Compare(kLevels);
    double share = firstFrame ? kFirstFrameShare : kShare;
    if (a.share <= share && a.mean <= kMean && (firstFrame || a.blocks == 0)) return "";
    if (const char* path = std::getenv("HEXFRAY_RENDERER_DIFF")) Save(path);
    return std::to_string(100 * a.share) + " % of the pixels apart by more than " +
           std::to_string(kLevels) + " levels (at most " + std::to_string(a.worst) + "), " +
           std::to_string(a.blocks) + " patches of " + std::to_string(kBlock) + " x " +
           std::to_string(kBlock) + " px mostly apart, " + std::to_string(a.mean) +
           " levels apart on average";
  }

  ~RendererPair() {
    for (Side* s : {&gl_, &soft_}) {
      s->drawer.reset();
      s->art.reset();
      if (s->renderer) SDL_DestroyRenderer(s->renderer);
    }
    if (window_) SDL_DestroyWindow(window_);
  }

  // False, with the reason, when there is no GL renderer to compare with.
  bool Open(int w, int h, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(why, "no video");
    std::string error;
    if (!manifest_.Load(frontend::DefaultManifestPath(), error)) return Fail(why, error);
    std::string root = frontend::FindArtRoot(manifest_, "");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    window_ = SDL_CreateWindow("renderers", 0, 0, w, h, SDL_WINDOW_SHOWN);
    if (!window_) return Fail(why, "no window");
    gl_.renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (!gl_.renderer || SDL_GetRendererInfo(gl_.renderer, &info) != 0 ||
        std::string(info.name).compare(0, 6, "opengl") != 0)
      return Fail(why, "no GL renderer");
    SDL_GetRendererOutputSize(gl_.renderer, &w_, &h_);
    target_ = frontend::MakeSurface(w_, h_);
    SDL_SetSurfaceBlendMode(target_.get(), SDL_BLENDMODE_NONE);  // copied as it is
    soft_.renderer = SDL_CreateSoftwareRenderer(target_.get());
    for (Side* s : {&gl_, &soft_}) {
      s->art = std::make_unique<frontend::ArtCache>(s->renderer, manifest_, root);
      s->drawer = std::make_unique<frontend::SceneDrawer>(*s->art, manifest_);
      s->shot = frontend::MakeSurface(w_, h_);
    }
    return true;
  }

  // The frame of the engine as it stands, on both renderers; what it shows made first, as a
  // window makes it.
  void Draw(const engine::Engine& e) {
    engine::Vec2 logical = e.ScreenSize();
    frontend::View view = frontend::View::Fit(w_, h_, logical.x, logical.y);
    for (Side* s : {&gl_, &soft_}) {
      s->art->PrefetchDrawn(s->drawer->PictureIds(e, view).sized);
      s->drawer->Build(e, view);
      s->drawer->Execute(s->renderer);
      s->art->EndFrame();
    }
    SDL_RenderReadPixels(gl_.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, gl_.shot->pixels,
                         gl_.shot->pitch);
    SDL_RenderPresent(gl_.renderer);
    SDL_RenderFlush(soft_.renderer);
    SDL_BlitSurface(target_.get(), nullptr, soft_.shot.get(), nullptr);
  }

  Apart Compare(int levels) const {
    Apart a;
    long over = 0, sum = 0;
    int bw = (w_ + kBlock - 1) / kBlock;
    std::vector<int> inBlock(static_cast<size_t>(bw) * ((h_ + kBlock - 1) / kBlock));
    for (int y = 0; y < h_; ++y) {
      const auto* p = Row(*gl_.shot, y);
      const auto* q = Row(*soft_.shot, y);
      for (int x = 0; x < w_; ++x) {
        int d = 0;
        for (int shift : {0, 8, 16})
          d = std::max(d, std::abs(static_cast<int>((p[x] >> shift) & 255) -
                                   static_cast<int>((q[x] >> shift) & 255)));
        over += d > levels;
        inBlock[static_cast<size_t>(y / kBlock * bw + x / kBlock)] += d > levels;
        sum += d;
        a.worst = std::max(a.worst, d);
      }
    }
    for (int n : inBlock)
      a.blocks += n > kBlock * kBlock / 2;
    double n = static_cast<double>(w_) * h_;
    a.share = over / n;
    a.mean = sum / n;
    return a;
  }

  // The software renderer's frame, to check that the scene shows at all.
  const SDL_Surface& SoftwareFrame() const { return *soft_.shot; }
  size_t CachedCommands() const { return gl_.drawer->CachedCount(); }
  // Both frames side by side (GL on the left), for a look when they differ.
  void Save(const std::string& path) const {
    frontend::Surface both = frontend::MakeSurface(2 * w_, h_);
    SDL_Rect right{w_, 0, w_, h_};
    SDL_BlitSurface(gl_.shot.get(), nullptr, both.get(), nullptr);
    SDL_BlitSurface(soft_.shot.get(), nullptr, both.get(), &right);
    SDL_SaveBMP(both.get(), path.c_str());
  }

 private:
  struct Side {
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<frontend::ArtCache> art;
    std::unique_ptr<frontend::SceneDrawer> drawer;
    frontend::Surface shot;
  };
  static bool Fail(std::string& why, const std::string& what) {
    why = what + (SDL_GetError()[0] ? std::string(": ") + SDL_GetError() : "");
    return false;
  }
  static const Uint32* Row(const SDL_Surface& s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
  }

  frontend::Manifest manifest_;
  SDL_Window* window_ = nullptr;
  frontend::Surface target_;
  Side gl_, soft_;
  int w_ = 0, h_ = 0;
};

}  // namespace frontend_test
