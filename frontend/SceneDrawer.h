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
#include "frontend/DrawCommands.h"
#include "frontend/FrameCache.h"
#include "frontend/Manifest.h"

namespace engine {
class SkeletonAnimation;
class Image;
class Text;
class SpriteRenderer;
class LineSegment;
}  // namespace engine

namespace frontend {

// Builds the frame's draw commands from the engine's draw list, back to front, and runs them
// on the renderer through the frame cache. Building is cheap; the commands' hash tells whether
// the frame differs from the one already shown.
class SceneDrawer {
 public:
  SceneDrawer(ArtCache& art, const Manifest& manifest) : art_(art), manifest_(manifest) {}

  // The cached picture's format: the window's own, where the software renderer copies it there.
  void KeepCacheAs(Uint32 format) { cache_.KeepAs(format); }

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
  std::uint64_t Hash() const { return frame_.Hash(); }
  // Draws the frame (see FrameCache).
  void Execute(SDL_Renderer* renderer);
  // Draws over the last frame drawn only where this one differs (see FrameCache).
  bool ExecuteDamaged(SDL_Renderer* renderer, std::vector<SDL_Rect>& damage);
  // Game time at which the last built frame would look different by time alone (an animation's
  // next frame, a drawn movement); infinity when only the game's own changes can alter it.
  double NextChange() const { return nextChange_; }
  // Whether anything moved since the frame built before, by as little as a fraction of a pixel:
  // a change too small to draw now (a slow pulse) still shows a few frames later.
  bool Moving() const { return moving_; }
  size_t CommandCount() const { return frame_.cmds.size(); }
  size_t CachedCount() const { return cache_.CachedCount(); }
  size_t CacheBytes() const { return cache_.Bytes(); }

 private:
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
  FrameCommands frame_;  // the frame built last, with the view it was built for
  FrameCache cache_;
  std::map<std::uint64_t, MotionState> motion_;  // by object serial
  double nextChange_ = 0;
  bool screenSpace_ = false;  // the item being built is on a canvas
  std::uint64_t motionHash_ = 0;
  bool moving_ = true;
  void NoteChangeAt(double t) { nextChange_ = std::min(nextChange_, t); }
};

// Pixel size of the quad's local rectangle, rounded.
int RoundPx(float v);

}  // namespace frontend
