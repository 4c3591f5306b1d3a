#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/Render.h"
#include "engine/WorldPose.h"
#include "frontend/ArtCache.h"
#include "frontend/Manifest.h"

namespace engine {
class SkeletonAnimation;
class Image;
class Text;
class SpriteRenderer;
class LineSegment;
}  // namespace engine

namespace frontend {

// Where the logical portrait screen sits in the output: scale and offset of the letterbox.
struct View {
  int outputW = 1080, outputH = 1920;
  float logicalW = 1080, logicalH = 1920;
  float scale = 1, offsetX = 0, offsetY = 0;

  static View Fit(int outputW, int outputH, float logicalW, float logicalH);
  // Logical point (y up) to output pixels (y down), and back.
  SDL_FPoint ToOutput(float x, float y) const;
  engine::Vec2 ToLogical(float px, float py) const;
};

// Builds the frame's draw commands from the engine's draw list, back to front, and runs them
// on the renderer. Building is cheap; the commands' hash tells whether the frame differs from
// the one already shown.
class SceneDrawer {
 public:
  SceneDrawer(ArtCache& art, const Manifest& manifest) : art_(art), manifest_(manifest) {}

  // The cached picture's format: the window's own, where the software renderer copies it there.
  void KeepCacheAs(Uint32 format) { cacheFormat_ = format; }

  void Build(const engine::Engine& engine, const View& view);
  // Every picture id the scene names, for composing ahead: those the frame shows, and the
  // rest (closed panels, what lies off the screen or under a picture hiding the whole view,
  // like the map under the home page), which can wait.
  struct SceneArt {
    std::vector<std::string> shown, hidden;
    std::vector<ArtCache::Shown> sized;  // the shown ones at the sizes drawn, turned as drawn
  };
  SceneArt PictureIds(const engine::Engine& engine, const View& view);
  // Makes the frame's text, and draws nothing: a scene's first frame has it made while its
  // pictures are composed.
  void PrepareTexts(const engine::Engine& engine, const View& view);
  std::uint64_t Hash() const;
  // Draws the frame. Commands that have not changed for a while are kept drawn in a cached
  // picture, so a busy frame redraws only what changes; where a changing command lies beneath
  // a cached one (the hero's flash reaching the board's frame), that overlap alone is drawn
  // again with every command in order.
  void Execute(SDL_Renderer* renderer);
  // Draws over the last frame drawn only where this one differs, and lists those rectangles of
  // the output; false (nothing drawn) when the whole frame must be drawn instead. Needs a target
  // that keeps its pixels between frames.
  bool ExecuteDamaged(SDL_Renderer* renderer, std::vector<SDL_Rect>& damage);
  // Game time at which the last built frame would look different by time alone (an animation's
  // next frame, a drawn movement); infinity when only the game's own changes can alter it.
  double NextChange() const { return nextChange_; }
  // Whether anything moved since the frame built before, by as little as a fraction of a pixel:
  // a change too small to draw now (a slow pulse) still shows a few frames later.
  bool Moving() const { return moving_; }
  size_t CommandCount() const { return cmds_.size(); }
  size_t CachedCount() const { return cachedCount_; }
  size_t CacheBytes() const { return cache_ ? 4 * static_cast<size_t>(cacheW_) * cacheH_ : 0; }

 private:
  struct Cmd {
    SDL_Texture* texture = nullptr;
    bool geometry = false;
    SDL_FRect dst{};
    SDL_Rect src{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color mod{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };
  struct Quad {
    SDL_FPoint p[4];  // top-left, top-right, bottom-right, bottom-left of the local rectangle
    bool visible = true;
  };
  struct MotionState {
    std::string animation;
    double since = 0;
  };

  void BeginFrame(const engine::Engine& engine, const View& view);
  // Where drawing starts: the front-most item whose picture hides the whole view, alone or with
  // pictures in front of it, as nothing under it shows. `opaqueKnown`: only a picture the art cache
  // has found opaque counts; else any full-view picture may (its art is not made yet, and a wrong
  // guess costs only time).
  size_t CoverIndex(const std::vector<engine::DrawItem>& items, bool opaqueKnown);
  // An opaque upright picture the view's whole height, and the output columns it spans.
  bool OpaqueBand(const engine::Image& img, bool opaqueKnown, float& x0, float& x1) const;
  void SetItem(const engine::DrawItem& item);
  bool OffView(const Quad& q) const;  // wholly beside the screen: nothing of it shows
  Quad Project(const engine::GameObject& o, engine::Vec2 min, engine::Vec2 max) const;
  Quad ImageQuad(const engine::Image& img) const;  // the picture's whole rectangle
  Quad SpriteQuad(const engine::SpriteRenderer& sr) const;
  SDL_FPoint ProjectPoint(const engine::GameObject& o, engine::Vec3 world, bool& ok) const;
  void Textured(const Quad& q, const Sprite& s, float u0, float v0, float u1, float v1,
                engine::Color c, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  // A leaning picture as bands of unscaled copies (see Strips); false when it cannot be one.
  bool Banded(const Quad& q, const Sprite& s, engine::Color c);
  void Filled(const Quad& q, engine::Color c);
  void Polygon(const std::vector<SDL_FPoint>& pts, const std::vector<engine::Color>& colors);

  void DrawImage(const engine::Image& img);
  bool DrawMirrored(const engine::Image& img, const Quad& q, int w, int h);
  void DrawRadial(const Quad& q, const Sprite& s, float amount, engine::Color c);
  void DrawText(const engine::Text& t);
  void DrawSprite(const engine::SpriteRenderer& sr);
  void DrawSkeleton(const engine::SkeletonAnimation& sk, double now);
  void DrawLine(const engine::LineSegment& line);

  ArtCache& art_;
  const Manifest& manifest_;
  const engine::Engine* engine_ = nullptr;
  View view_;
  engine::Camera* camera_ = nullptr;
  engine::ScreenProjection projection_;  // the camera's, taken once per frame
  // Composed once per frame: most of a frame's work was walking parents for every corner.
  // The draw list brings each item's pose; others (the camera's) come from `poses_`.
  mutable engine::WorldPoses poses_;
  const engine::GameObject* itemObject_ = nullptr;
  const engine::WorldPose* itemPose_ = nullptr;
  engine::WorldPose cameraPose_;
  const engine::WorldPose& PoseOf(const engine::GameObject& o) const {
    return &o == itemObject_ && itemPose_ ? *itemPose_ : poses_.Of(o);
  }
  enum class Kind { Image, Text, Skeleton, Sprite, Line, Other };
  static int Classify(const engine::Renderable& r);
  engine::DrawListBuilder drawList_{&Classify};
  engine::Color clear_{0, 0, 0, 1};
  std::vector<Cmd> cmds_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::map<std::uint64_t, MotionState> motion_;  // by object serial
  double nextChange_ = 0;
  bool screenSpace_ = false;  // the item being built is on a canvas
  std::uint64_t motionHash_ = 0;
  bool moving_ = true;
  void NoteChangeAt(double t) { nextChange_ = std::min(nextChange_, t); }

  // `allDrawn`: every command follows, so what the first ones hide together needs no fill.
  void DrawBackground(SDL_Renderer* r, bool allDrawn) const;
  // Whether the command copies opaque pixels over the screen's whole height from x0 to x1.
  bool CopiedOver(const Cmd& c, float x0, float x1) const;
  bool FirstCommandsCover() const;
  bool coveredByFirst_ = false;  // the frame's first commands hide the whole screen together
  // Every command, or over the cached picture only the ones it does not hold; within `only`.
  void DrawCommands(SDL_Renderer* r, bool overCache, const SDL_Rect* only = nullptr) const;
  SDL_Rect ScreenRect() const;
  SDL_Rect Box(size_t i) const;  // what command i covers in the output
  void KeepDrawn();
  // Marks which of this frame's commands the cached picture holds; false when it no longer
  // holds (one of its commands changed or went).
  bool MatchCache();
  void FindConflicts(const std::vector<char>& held);  // as if `held` were cached
  bool TooMuchDrawnAgain() const;  // the conflicts found cover more than a third of the screen
  // Whether a cached picture holding `held` keeps some of its pixels as they are drawn; finds
  // its conflicts.
  bool CacheSaves(const std::vector<char>& held);
  void NoteCacheUse(bool used);
  // The cached picture and what it does not hold over it, within `only` (all when null).
  void DrawOverCache(SDL_Renderer* r, const SDL_Rect* only) const;
  void DrawWhole(SDL_Renderer* r, const SDL_Rect& d) const;  // every command in order
  size_t ChooseBaked();  // marks what a cached picture made now would hold; how many
  bool WantsBake(size_t bakeable);
  void Bake(SDL_Renderer* r);
  std::vector<std::uint64_t> drawnHashes_;  // of the frame last drawn, with what each covered
  std::vector<SDL_Rect> drawnBoxes_;
  int drawnW_ = 0, drawnH_ = 0;
  std::uint64_t CommandHash(const Cmd& c) const;
  std::vector<std::uint64_t> hashes_;
  std::vector<int> stable_;  // frames each command has stayed the same
  // The last frame's commands by hash with their counts, sorted; and the next frame's.
  std::vector<std::pair<std::uint64_t, int>> stableByHash_, nextStable_;
  Texture cache_;
  std::vector<std::uint64_t> cachedHashes_;  // the commands the cached picture holds, in order
  std::vector<char> inCache_, bake_;         // per command of this frame
  std::vector<SDL_Rect> loose_;              // commands drawn anew, so far in the list
  std::vector<SDL_Rect> conflicts_;          // where one drawn anew lies under a cached one
  int cacheW_ = 0, cacheH_ = 0;
  Uint32 cacheFormat_ = SDL_PIXELFORMAT_ARGB8888;
  size_t cachedCount_ = 0;
  int unusedFrames_ = 0;  // frames drawn in a row without the cached picture
};

// Pixel size of the quad's local rectangle, rounded.
int RoundPx(float v);

}  // namespace frontend
