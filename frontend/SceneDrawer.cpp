#include "frontend/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "frontend/LeaningPictures.h"

namespace frontend {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPerspectiveKink = 3;   // logical pixels a corner may move to square a picture
constexpr float kUnseenAlpha = 0.002f;  // below this a picture draws nothing

SDL_Color ToSdl(engine::Color c) {
  auto q = [](float v) { return static_cast<Uint8>(engine::Clamp01(v) * 255 + 0.5f); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

float Dist(SDL_FPoint a, SDL_FPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

bool Near(float a, float b) {
  return std::fabs(a - b) < 0.05f;
}

// Corners (top-left, top-right, bottom-right, bottom-left) of a rectangle that stands upright
// on the screen, turned or not.
bool AxisAligned(const SDL_FPoint* p) {
  return Near(p[0].y, p[1].y) && Near(p[2].y, p[3].y) && Near(p[0].x, p[3].x) &&
         Near(p[1].x, p[2].x);
}

template <class T>
void HashBytes(std::uint64_t& h, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  for (size_t i = 0; i < sizeof(T); ++i)
    h = (h ^ p[i]) * 1099511628211ull;
}

constexpr float kBobRate = 4;  // steps per second of the idle bob, as the art's own idle frames

// How long the drawn movements that end take, in seconds.
constexpr float kLungeSeconds = 0.45f, kCastSeconds = 0.6f, kHitSeconds = 0.35f,
                kFadeSeconds = 1.2f;

// Whether a drawn movement still changes the picture `t` seconds after it began.
bool MotionMoves(const std::string& motion, double t) {
  if (motion == "walk") return true;  // the bob notes its own steps
  if (motion == "lunge") return t < kLungeSeconds;
  if (motion == "cast") return t < kCastSeconds;
  if (motion == "hit") return t < kHitSeconds;
  if (motion == "fade") return t < kFadeSeconds;
  return false;
}

}  // namespace

int RoundPx(float v) {
  return static_cast<int>(std::lround(v));
}

View View::Fit(int outputW, int outputH, float logicalW, float logicalH) {
  View v;
  v.outputW = outputW;
  v.outputH = outputH;
  v.logicalW = logicalW;
  v.logicalH = logicalH;
  v.scale = std::min(outputW / logicalW, outputH / logicalH);
  v.offsetX = (outputW - logicalW * v.scale) / 2;
  v.offsetY = (outputH - logicalH * v.scale) / 2;
  return v;
}

SDL_FPoint View::ToOutput(float x, float y) const {
  return {offsetX + x * scale, offsetY + (logicalH - y) * scale};
}

engine::Vec2 View::ToLogical(float px, float py) const {
  return {(px - offsetX) / scale, logicalH - (py - offsetY) / scale};
}

SDL_FPoint SceneDrawer::ProjectPoint(const engine::GameObject& o, engine::Vec3 world,
                                     bool& ok) const {
  (void)o;
  if (screenSpace_ || !camera_) return view_.ToOutput(world.x, world.y);
  engine::Vec3 s = projection_.ToScreen(world);
  if (!camera_->orthographic && s.z <= camera_->nearClip) ok = false;
  return view_.ToOutput(s.x, s.y);
}

SceneDrawer::Quad SceneDrawer::Project(const engine::GameObject& o, engine::Vec2 min,
                                       engine::Vec2 max) const {
  Quad q;
  engine::Vec3 local[4] = {
      {min.x, max.y, 0}, {max.x, max.y, 0}, {max.x, min.y, 0}, {min.x, min.y, 0}};
  const engine::WorldPose& pose = PoseOf(o);
  for (int i = 0; i < 4; ++i)
    q.p[i] = ProjectPoint(o, pose.TransformPoint(local[i]), q.visible);
  return q;
}

void SceneDrawer::Textured(const Quad& q, const Sprite& s, float u0, float v0, float u1, float v1,
                           engine::Color c, SDL_BlendMode blend) {
  if (!s.texture || !q.visible || c.a <= kUnseenAlpha) return;
  HashBytes(motionHash_, q.p);
  Cmd cmd;
  cmd.texture = s.texture;
  cmd.mod = ToSdl(c);
  // Opaque art at full alpha is copied, not blended: far cheaper for backdrops.
  cmd.blend =
      s.opaque && blend == SDL_BLENDMODE_BLEND && cmd.mod.a == 255 ? SDL_BLENDMODE_NONE : blend;
  const SDL_FPoint* p = q.p;
  if (AxisAligned(p)) {
    float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
    float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
    // Wholly beside the portrait screen (a backdrop's mirrored twin waiting to scroll in): the
    // clip would leave nothing of it, and a command that draws nothing only costs.
    if (x1 <= view_.offsetX + 0.5f || y1 <= view_.offsetY + 0.5f ||
        x0 >= view_.offsetX + view_.logicalW * view_.scale - 0.5f ||
        y0 >= view_.offsetY + view_.logicalH * view_.scale - 0.5f)
      return;
    cmd.dst = {x0, y0, x1 - x0, y1 - y0};
    int sx0 = RoundPx(std::min(u0, u1) * s.w), sx1 = RoundPx(std::max(u0, u1) * s.w);
    int sy0 = RoundPx(std::min(v0, v1) * s.h), sy1 = RoundPx(std::max(v0, v1) * s.h);
    cmd.src = {sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
    int flip = 0;
    if ((p[0].x > p[1].x) != (u0 > u1)) flip |= SDL_FLIP_HORIZONTAL;
    if ((p[0].y > p[3].y) != (v0 > v1)) flip |= SDL_FLIP_VERTICAL;
    cmd.flip = static_cast<SDL_RendererFlip>(flip);
    // Whole pixels keep blits unscaled when the size is near the texture's (a pulsing
    // picture's copies come in steps of a few pixels): drawn at its own size, same centre.
    constexpr float kSnapPx = 3;
    if (std::fabs(cmd.dst.w - cmd.src.w) <= kSnapPx &&
        std::fabs(cmd.dst.h - cmd.src.h) <= kSnapPx) {
      cmd.dst.x += (cmd.dst.w - cmd.src.w) / 2;
      cmd.dst.y += (cmd.dst.h - cmd.src.h) / 2;
      cmd.dst.w = static_cast<float>(cmd.src.w);
      cmd.dst.h = static_cast<float>(cmd.src.h);
    }
    cmd.dst.x = std::round(cmd.dst.x);
    cmd.dst.y = std::round(cmd.dst.y);
    cmds_.push_back(cmd);
    return;
  }
  cmd.geometry = true;
  cmd.firstVertex = static_cast<int>(vertices_.size());
  cmd.vertexCount = 4;
  cmd.firstIndex = static_cast<int>(indices_.size());
  cmd.indexCount = 6;
  SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i = 0; i < 4; ++i)
    vertices_.push_back({p[i], cmd.mod, uv[i]});
  for (int i : {0, 1, 2, 0, 2, 3})
    indices_.push_back(i);
  cmds_.push_back(cmd);
}

void SceneDrawer::Polygon(const std::vector<SDL_FPoint>& pts,
                          const std::vector<engine::Color>& colors) {
  if (pts.size() < 3) return;
  for (const SDL_FPoint& p : pts)
    HashBytes(motionHash_, p);
  Cmd cmd;
  cmd.geometry = true;
  cmd.firstVertex = static_cast<int>(vertices_.size());
  cmd.vertexCount = static_cast<int>(pts.size());
  cmd.firstIndex = static_cast<int>(indices_.size());
  for (size_t i = 0; i < pts.size(); ++i)
    vertices_.push_back({pts[i], ToSdl(colors[std::min(i, colors.size() - 1)]), {0, 0}});
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i)
    for (int k : {0, i, i + 1})
      indices_.push_back(k);
  cmd.indexCount = static_cast<int>(indices_.size()) - cmd.firstIndex;
  cmds_.push_back(cmd);
}

bool SceneDrawer::Banded(const Quad& q, const Sprite& s, engine::Color c) {
  if (!s.texture || !q.visible) return c.a <= kUnseenAlpha;
  std::vector<Strip> strips = Strips(q.p, s.w, s.h, kPerspectiveKink * view_.scale / 2);
  if (strips.empty()) return false;
  if (c.a <= kUnseenAlpha) return true;
  HashBytes(motionHash_, q.p);
  Cmd cmd;
  cmd.texture = s.texture;
  cmd.mod = ToSdl(c);
  cmd.blend = s.opaque && cmd.mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  for (const Strip& b : strips) {
    cmd.src = {b.srcX, 0, b.w, s.h};
    cmd.dst = {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
               static_cast<float>(s.h)};
    cmds_.push_back(cmd);
  }
  return true;
}

void SceneDrawer::Filled(const Quad& q, engine::Color c) {
  if (!q.visible || c.a <= kUnseenAlpha) return;
  Polygon({q.p[0], q.p[1], q.p[2], q.p[3]}, {c});
}

void SceneDrawer::DrawRadial(const Quad& q, const Sprite& s, float amount, engine::Color c) {
  // A fan from the centre, starting at the bottom and running clockwise.
  amount = engine::Clamp01(amount);
  if (amount <= 0 || !s.texture) return;
  SDL_FPoint centre{(q.p[0].x + q.p[2].x) / 2, (q.p[0].y + q.p[2].y) / 2};
  auto at = [&](float u, float v) {  // bilinear over the quad
    SDL_FPoint top{q.p[0].x + (q.p[1].x - q.p[0].x) * u, q.p[0].y + (q.p[1].y - q.p[0].y) * u};
    SDL_FPoint bot{q.p[3].x + (q.p[2].x - q.p[3].x) * u, q.p[3].y + (q.p[2].y - q.p[3].y) * u};
    return SDL_FPoint{top.x + (bot.x - top.x) * v, top.y + (bot.y - top.y) * v};
  };
  Cmd cmd;
  cmd.texture = s.texture;
  cmd.geometry = true;
  cmd.mod = ToSdl(c);
  cmd.firstVertex = static_cast<int>(vertices_.size());
  cmd.firstIndex = static_cast<int>(indices_.size());
  SDL_Color white = cmd.mod;
  vertices_.push_back({centre, white, {0.5f, 0.5f}});
  int steps = std::max(2, static_cast<int>(std::ceil(amount * 48)));
  for (int i = 0; i <= steps; ++i) {
    float a = amount * 2 * kPi * i / steps;
    // Direction in uv (v down): the bottom, turning clockwise on screen.
    float du = -std::sin(a), dv = std::cos(a);
    float k = 0.5f / std::max(std::fabs(du), std::fabs(dv));
    float u = 0.5f + du * k, v = 0.5f + dv * k;
    vertices_.push_back({at(u, v), white, {u, v}});
  }
  for (int i = 1; i <= steps; ++i)
    for (int k : {0, i, i + 1})
      indices_.push_back(k);
  cmd.vertexCount = static_cast<int>(vertices_.size()) - cmd.firstVertex;
  cmd.indexCount = static_cast<int>(indices_.size()) - cmd.firstIndex;
  cmds_.push_back(cmd);
}

// A picture turned left to right by its object's scale (a backdrop's mirrored twin) is drawn as
// a plain copy of its mirrored art: the software renderer flips a copy through a new surface the
// size of what it draws, on every frame.
bool SceneDrawer::DrawMirrored(const engine::Image& img, const Quad& q, int w, int h) {
  const SDL_FPoint* p = q.p;
  bool turned = p[0].x > p[1].x && p[0].y < p[3].y && AxisAligned(p);
  if (!turned || img.preserveAspect || (img.filled && img.fillAmount < 1)) return false;
  Quad plain = q;
  std::swap(plain.p[0], plain.p[1]);
  std::swap(plain.p[2], plain.p[3]);
  Textured(plain, art_.Picture(img.sprite, w, h, true), 0, 0, 1, 1, img.color);
  return true;
}

SceneDrawer::Quad SceneDrawer::ImageQuad(const engine::Image& img) const {
  engine::Vec2 min{-img.pivot.x * img.size.x, -img.pivot.y * img.size.y};
  return Project(img.gameObject(), min, {min.x + img.size.x, min.y + img.size.y});
}

void SceneDrawer::DrawImage(const engine::Image& img) {
  if (img.color.a <= kUnseenAlpha) return;
  const engine::GameObject& o = img.gameObject();
  engine::Vec2 min{-img.pivot.x * img.size.x, -img.pivot.y * img.size.y};
  engine::Vec2 max{min.x + img.size.x, min.y + img.size.y};
  if (img.sprite.empty()) {
    Quad q = Project(o, min, max);
    if (img.filled && img.fillMethod == engine::FillMethod::Horizontal)
      q = Project(o, min, {min.x + img.size.x * engine::Clamp01(img.fillAmount), max.y});
    Filled(q, img.color);
    return;
  }
  Quad full = Project(o, min, max);
  if (OffView(full)) return;  // its art is not even asked for
  int pw = RoundPx(Dist(full.p[0], full.p[1])), ph = RoundPx(Dist(full.p[0], full.p[3]));
  if (DrawMirrored(img, full, pw, ph)) return;
  Sprite s = art_.Picture(img.sprite, pw, ph);
  if (img.preserveAspect && s.h > 0) {
    float aspect = static_cast<float>(s.w) / s.h,
          boxAspect = img.size.x / std::max(1e-6f, img.size.y);
    engine::Vec2 c{(min.x + max.x) / 2, (min.y + max.y) / 2}, half{img.size.x / 2, img.size.y / 2};
    if (aspect > boxAspect)
      half.y = half.x / aspect;
    else
      half.x = half.y * aspect;
    min = {c.x - half.x, c.y - half.y};
    max = {c.x + half.x, c.y + half.y};
    full = Project(o, min, max);
    s = art_.Picture(img.sprite, RoundPx(Dist(full.p[0], full.p[1])),
                     RoundPx(Dist(full.p[0], full.p[3])));
  }
  if (!img.filled || img.fillAmount >= 1) {
    Textured(full, s, 0, 0, 1, 1, img.color);
    return;
  }
  float f = engine::Clamp01(img.fillAmount);
  switch (img.fillMethod) {
    case engine::FillMethod::Horizontal:
      Textured(Project(o, min, {min.x + (max.x - min.x) * f, max.y}), s, 0, 0, f, 1, img.color);
      break;
    case engine::FillMethod::Vertical:
      Textured(Project(o, min, {max.x, min.y + (max.y - min.y) * f}), s, 0, 1 - f, 1, 1, img.color);
      break;
    case engine::FillMethod::Radial360:
      DrawRadial(full, s, f, img.color);
      break;
  }
}

void SceneDrawer::DrawText(const engine::Text& t) {
  if (t.text.empty() || t.color.a <= kUnseenAlpha) return;
  const engine::GameObject& o = t.gameObject();
  engine::Vec2 min{-t.pivot.x * t.size.x, -t.pivot.y * t.size.y};
  Quad q = Project(o, min, {min.x + t.size.x, min.y + t.size.y});
  if (!q.visible || OffView(q)) return;
  float unit = t.size.y > 0 ? Dist(q.p[0], q.p[3]) / t.size.y : view_.scale;
  int px = RoundPx(t.fontSize * unit);
  int align = t.alignment == engine::Text::Align::Left    ? 0
              : t.alignment == engine::Text::Align::Right ? 2
                                                          : 1;
  float boxW = Dist(q.p[0], q.p[1]);
  Sprite s = art_.Text(t.text, px, t.bold, 0, align);
  if (s.w > boxW * 1.02f && boxW > px * 2) s = art_.Text(t.text, px, t.bold, RoundPx(boxW), align);
  if (!s.texture) return;
  float x0 = std::min(q.p[0].x, q.p[1].x), x1 = std::max(q.p[0].x, q.p[1].x);
  float y0 = std::min(q.p[0].y, q.p[3].y), y1 = std::max(q.p[0].y, q.p[3].y);
  float x = align == 0 ? x0 : align == 2 ? x1 - s.w : (x0 + x1 - s.w) / 2;
  float y = (y0 + y1 - s.h) / 2;
  Quad tq;
  tq.p[0] = {x, y};
  tq.p[1] = {x + s.w, y};
  tq.p[2] = {x + s.w, y + s.h};
  tq.p[3] = {x, y + s.h};
  Textured(tq, s, 0, 0, 1, 1, t.color);
}

void SceneDrawer::DrawSprite(const engine::SpriteRenderer& sr) {
  // An effect waiting unseen (faded out) asks for no art: its copies would be made and kept.
  if (sr.sprite.empty() || sr.color.a <= kUnseenAlpha) return;
  if (sr.hideBack && camera_ &&
      !engine::FacesCamera(camera_->orthographic, cameraPose_, PoseOf(sr.gameObject())))
    return;
  Quad q = SpriteQuad(sr);
  if (!q.visible || OffView(q)) return;  // its art is not even asked for
  // Perspective often leaves a picture a rectangle but for a few pixels: copied as one, it
  // costs far less than a textured fill, and a kink of 3 px on a tile of the tube does not show.
  bool leaning = camera_ && !camera_->orthographic && !screenSpace_ &&
                 !SquareUp(q.p, kPerspectiveKink * view_.scale);
  Sprite s = art_.Picture(sr.sprite, RoundPx(Dist(q.p[0], q.p[1])), RoundPx(Dist(q.p[0], q.p[3])),
                          sr.flipX, ToSdl(sr.color));
  // A colour-modulated copy takes the software renderer's slow path: a tint in the pixels
  // leaves only the alpha to apply.
  engine::Color c = sr.color;
  if (s.tinted) c.r = c.g = c.b = 1;
  if (leaning && Banded(q, s, c)) return;
  Textured(q, s, 0, 0, 1, 1, c);
}

SceneDrawer::Quad SceneDrawer::SpriteQuad(const engine::SpriteRenderer& sr) const {
  engine::Vec2 half{sr.size.x / 2, sr.size.y / 2};
  return Project(sr.gameObject(), {-half.x, -half.y}, half);
}

void SceneDrawer::DrawLine(const engine::LineSegment& line) {
  const engine::GameObject& o = line.gameObject();
  const engine::WorldPose& pose = PoseOf(o);
  engine::Vec3 a = line.useWorldSpace ? line.start : pose.TransformPoint(line.start);
  engine::Vec3 b = line.useWorldSpace ? line.end : pose.TransformPoint(line.end);
  bool ok = true;
  SDL_FPoint pa = ProjectPoint(o, a, ok), pb = ProjectPoint(o, b, ok);
  if (!ok) return;
  // Pixels per world unit at the line's start, across the screen.
  SDL_FPoint pr = ProjectPoint(o, a + engine::Vec3{1, 0, 0}, ok);
  float ppu = screenSpace_ ? view_.scale : Dist(pa, pr);
  float wa = line.startWidth * ppu / 2, wb = line.endWidth * ppu / 2;
  float dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::hypot(dx, dy);
  if (len < 0.01f || (wa <= 0 && wb <= 0)) return;
  float nx = -dy / len, ny = dx / len;
  Polygon({{pa.x + nx * wa, pa.y + ny * wa},
           {pb.x + nx * wb, pb.y + ny * wb},
           {pb.x - nx * wb, pb.y - ny * wb},
           {pa.x - nx * wa, pa.y - ny * wa}},
          {line.startColor, line.endColor, line.endColor, line.startColor});
  // Round ends, so a chain of segments reads as one stroke.
  auto cap = [&](SDL_FPoint c, float r, engine::Color col) {
    if (r < 1.5f) return;
    std::vector<SDL_FPoint> pts;
    for (int i = 0; i < 14; ++i) {
      float ang = 2 * kPi * i / 14;
      pts.push_back({c.x + std::cos(ang) * r, c.y + std::sin(ang) * r});
    }
    Polygon(pts, {col});
  };
  cap(pa, wa, line.startColor);
  cap(pb, wb, line.endColor);
}

void SceneDrawer::DrawSkeleton(const engine::SkeletonAnimation& sk, double now) {
  const SpriteSetSpec* set = manifest_.SpriteSet(sk.skeleton);
  const engine::GameObject& o = sk.gameObject();
  engine::Vec2 half{sk.size.x / 2, sk.size.y / 2};
  if (!set) {
    Quad q = Project(o, {-half.x, -half.y}, half);
    Textured(q, art_.Picture(sk.skeleton, 0, 0), 0, 0, 1, 1, sk.color);
    return;
  }
  const std::string& skinName = sk.InitCount() > 0 ? sk.Skin() : sk.initialSkinName;
  auto skinIt = set->skins.find(skinName);
  if (skinIt == set->skins.end()) skinIt = set->skins.find(set->defaultSkin);
  if (skinIt == set->skins.end()) return;
  const SkinSpec& skin = skinIt->second;

  // The animation: the Animator's State where the set maps it, else the one set by name.
  std::string anim = sk.InitCount() > 0 ? sk.Animation() : sk.AnimationName;
  double start = sk.StartTime();
  if (auto* animator = o.GetComponentInParent<engine::Animator>();
      animator && !set->states.empty()) {
    auto st = set->states.find(animator->GetInteger("State"));
    if (st != set->states.end()) anim = st->second;
  }
  MotionState& m = motion_[o.Serial()];
  if (m.animation != anim) {
    m.animation = anim;
    m.since = now;
  }
  if (set->states.empty() || sk.StartTime() > m.since) m.since = std::max(m.since, start);
  auto animIt = skin.animations.find(anim);
  if (animIt == skin.animations.end()) animIt = skin.animations.find("idle");
  if (animIt == skin.animations.end()) animIt = skin.animations.begin();
  if (animIt == skin.animations.end() || animIt->second.frames.empty()) return;
  const AnimationSpec& a = animIt->second;
  double t = std::max(0.0, now - m.since);
  int n = static_cast<int>(a.frames.size());
  int index = static_cast<int>(t * a.fps);
  bool looping = a.loop && sk.loop;
  if (n > 1 && a.fps > 0 && (looping || index < n - 1))
    NoteChangeAt(m.since + (std::floor(t * a.fps) + 1) / a.fps);
  index = looping ? index % n : std::min(index, n - 1);

  // Drawn movement for sets whose art has few or no frames for this animation.
  float dx = 0, dy = 0, alpha = 1, flash = 0, scale = skin.scale;
  float facing = (set->flip ? -1.0f : 1.0f) * (PoseOf(o).scale.x < 0 ? -1.0f : 1.0f);
  float ft = static_cast<float>(t);
  const std::string& motion = a.motion;
  if (motion == "bob") {
    // A slow breath: drawn in steps of 1/kBobRate s, so an idle scene is redrawn that often,
    // not every frame.
    float step = std::floor(ft * kBobRate);
    NoteChangeAt(m.since + (step + 1) / kBobRate);
    dy = 0.015f * std::sin(step / kBobRate * 2 * kPi / 1.8f);
  } else if (motion == "walk") {
    dy = 0.03f * std::fabs(std::sin(ft * 2 * kPi / 0.5f));
  } else if (motion == "lunge") {
    float k = engine::Clamp01(ft / kLungeSeconds);
    dx = 0.22f * std::sin(k * kPi) * facing;
    dy = 0.04f * std::sin(k * kPi);
  } else if (motion == "cast") {
    float k = engine::Clamp01(ft / kCastSeconds);
    dy = 0.05f * std::sin(k * kPi);
    flash = 0.5f * std::sin(k * kPi);
  } else if (motion == "hit") {
    float k = engine::Clamp01(ft / kHitSeconds);
    dx = -0.05f * std::sin(ft * 60) * (1 - k) * facing;
    flash = (1 - k) * 0.9f;
  } else if (motion == "fade") {
    float k = engine::Clamp01(ft / kFadeSeconds);
    alpha = 1 - k;
    dy = -0.08f * k;
  } else if (motion == "guard") {
    dx = -0.04f * facing;
  }
  if (MotionMoves(motion, t)) NoteChangeAt(now);
  float w = sk.size.x * scale, h = sk.size.y * scale;
  engine::Vec2 min{-w / 2 + dx * sk.size.x, -h / 2 + dy * sk.size.y};
  if (set->anchor == "bottom") min.y = -sk.size.y / 2 + dy * sk.size.y;
  engine::Vec2 max{min.x + w, min.y + h};

  // Every frame at the pixel scale of the standing frame, so larger attack frames stay in scale.
  auto idle = skin.animations.find("idle");
  const std::string& refFile = idle != skin.animations.end() && !idle->second.frames.empty()
                                   ? idle->second.frames[0]
                                   : a.frames[0];
  SDL_Point ref = art_.FrameSize(refFile, skin.team, skin.tint, set->pixelArt);
  SDL_Point cur = art_.FrameSize(a.frames[index], skin.team, skin.tint, set->pixelArt);
  float k = std::min(w / std::max(1, ref.x), h / std::max(1, ref.y));
  float fw = cur.x * k, fh = cur.y * k;
  engine::Vec2 mid{(min.x + max.x) / 2, (min.y + max.y) / 2};
  Quad q = Project(o, {mid.x - fw / 2, mid.y - fh / 2}, {mid.x + fw / 2, mid.y + fh / 2});
  Sprite s = art_.Frame(a.frames[index], skin.team, skin.tint, set->pixelArt,
                        RoundPx(Dist(q.p[0], q.p[1])), RoundPx(Dist(q.p[0], q.p[3])), set->flip);
  engine::Color c = sk.color;
  c.a *= alpha;
  Textured(q, s, 0, 0, 1, 1, c);
  if (flash > 0.01f) Textured(q, s, 0, 0, 1, 1, {1, 1, 1, flash * c.a}, SDL_BLENDMODE_ADD);
}

SceneDrawer::SceneArt SceneDrawer::PictureIds(const engine::Engine& engine, const View& view) {
  BeginFrame(engine, view);
  const std::vector<engine::DrawItem>& items = drawList_.Build(engine);
  SceneArt art;
  std::set<const engine::Renderable*> shown;
  for (size_t i = CoverIndex(items, false); i < items.size(); ++i) {
    const engine::DrawItem& item = items[i];
    SetItem(item);
    std::string id;
    Quad q;
    bool mirrored = false;
    if (auto* img = dynamic_cast<const engine::Image*>(item.renderable)) {
      q = ImageQuad(*img);
      if (OffView(q)) continue;
      id = img->sprite;
      mirrored = q.p[0].x > q.p[1].x && q.p[0].y < q.p[3].y && AxisAligned(q.p);  // as drawn
    } else if (auto* sr = dynamic_cast<const engine::SpriteRenderer*>(item.renderable)) {
      q = SpriteQuad(*sr);
      if (OffView(q)) continue;
      id = sr->sprite;
      mirrored = sr->flipX;
    }
    if (id.empty()) continue;
    art.shown.push_back(id);
    art.sized.push_back(
        {id, {RoundPx(Dist(q.p[0], q.p[1])), RoundPx(Dist(q.p[0], q.p[3]))}, mirrored});
    shown.insert(item.renderable);
  }
  itemObject_ = nullptr;
  itemPose_ = nullptr;
  for (engine::GameObject* o : engine.AllObjects()) {
    for (auto& c : o->Components()) {
      const std::string* id = nullptr;
      if (auto* img = dynamic_cast<engine::Image*>(c.get()))
        id = &img->sprite;
      else if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(c.get()))
        id = &sr->sprite;
      if (id && !id->empty() && !shown.contains(static_cast<engine::Renderable*>(c.get())))
        art.hidden.push_back(*id);
    }
  }
  return art;
}

void SceneDrawer::PrepareTexts(const engine::Engine& engine, const View& view) {
  BeginFrame(engine, view);
  const std::vector<engine::DrawItem>& items = drawList_.Build(engine);
  for (size_t i = CoverIndex(items, false); i < items.size(); ++i) {
    if (static_cast<Kind>(items[i].kind) != Kind::Text) continue;
    SetItem(items[i]);
    DrawText(static_cast<const engine::Text&>(*items[i].renderable));
  }
  itemObject_ = nullptr;
  itemPose_ = nullptr;
  cmds_.clear();
  vertices_.clear();
  indices_.clear();
}

size_t SceneDrawer::CoverIndex(const std::vector<engine::DrawItem>& items, bool opaqueKnown) {
  // Opaque pictures the whole height of the view, side by side, can hide it together (the
  // home page's drifting backdrop, two copies meeting edge to edge); where bars show beside the
  // screen, they are drawn from one picture that hides it all alone.
  bool letterboxed = view_.offsetX > 0.5f || view_.offsetY > 0.5f;
  std::vector<std::pair<float, float>> bands;
  for (size_t i = items.size(); i-- > 0;) {
    if (static_cast<Kind>(items[i].kind) != Kind::Image) continue;
    SetItem(items[i]);
    float x0 = 0, x1 = 0;
    if (!OpaqueBand(static_cast<const engine::Image&>(*items[i].renderable), opaqueKnown, x0, x1))
      continue;
    float left = view_.offsetX + 0.5f, right = view_.offsetX + view_.logicalW * view_.scale - 0.5f;
    if (x0 <= left && x1 >= right) return i;
    if (letterboxed) continue;
    bands.emplace_back(x0, x1);
    std::sort(bands.begin(), bands.end());
    float reach = left;
    for (const auto& [b0, b1] : bands)
      if (b0 <= reach + 0.5f) reach = std::max(reach, b1);
    if (reach >= right) return i;
  }
  return 0;
}

bool SceneDrawer::OpaqueBand(const engine::Image& img, bool opaqueKnown, float& x0,
                             float& x1) const {
  if (img.sprite.empty() || img.preserveAspect || (img.filled && img.fillAmount < 1) ||
      img.color.a < 0.999f || (opaqueKnown && !art_.KnownOpaque(img.sprite)))
    return false;
  Quad q = ImageQuad(img);
  const SDL_FPoint* p = q.p;
  if (!q.visible || !AxisAligned(p)) return false;
  x0 = std::min(p[0].x, p[1].x);
  x1 = std::max(p[0].x, p[1].x);
  float y0 = std::min(p[0].y, p[3].y), y1 = std::max(p[0].y, p[3].y);
  return y0 <= view_.offsetY + 0.5f && y1 >= view_.offsetY + view_.logicalH * view_.scale - 0.5f;
}

bool SceneDrawer::OffView(const Quad& q) const {
  float x0 = q.p[0].x, x1 = q.p[0].x, y0 = q.p[0].y, y1 = q.p[0].y;
  for (const SDL_FPoint& p : q.p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 <= view_.offsetX + 0.5f || y1 <= view_.offsetY + 0.5f ||
         x0 >= view_.offsetX + view_.logicalW * view_.scale - 0.5f ||
         y0 >= view_.offsetY + view_.logicalH * view_.scale - 0.5f;
}

void SceneDrawer::SetItem(const engine::DrawItem& item) {
  screenSpace_ = item.screenSpace;
  itemObject_ = &item.renderable->gameObject();
  itemPose_ = item.pose;
}

int SceneDrawer::Classify(const engine::Renderable& r) {
  Kind k = Kind::Other;
  if (dynamic_cast<const engine::Image*>(&r))
    k = Kind::Image;
  else if (dynamic_cast<const engine::Text*>(&r))
    k = Kind::Text;
  else if (dynamic_cast<const engine::SkeletonAnimation*>(&r))
    k = Kind::Skeleton;
  else if (dynamic_cast<const engine::SpriteRenderer*>(&r))
    k = Kind::Sprite;
  else if (dynamic_cast<const engine::LineSegment*>(&r))
    k = Kind::Line;
  return static_cast<int>(k);
}

void SceneDrawer::BeginFrame(const engine::Engine& engine, const View& view) {
  engine_ = &engine;
  view_ = view;
  camera_ = engine.MainCamera();
  poses_.Begin();
  if (camera_) {
    projection_ = camera_->Projection();
    cameraPose_ = poses_.Of(camera_->gameObject());
  }
}

void SceneDrawer::Build(const engine::Engine& engine, const View& view) {
  BeginFrame(engine, view);
  cmds_.clear();
  vertices_.clear();
  indices_.clear();
  clear_ = camera_ ? camera_->background : engine::Color{0.08f, 0.07f, 0.1f, 1};
  double now = engine.GameClock().Time();
  nextChange_ = std::numeric_limits<double>::infinity();
  std::uint64_t motionBefore = motionHash_;
  motionHash_ = 14695981039346656037ull;
  const std::vector<engine::DrawItem>& items = drawList_.Build(engine);
  for (size_t i = CoverIndex(items, true); i < items.size(); ++i) {
    const engine::DrawItem& item = items[i];
    engine::Renderable* r = item.renderable;
    SetItem(item);
    switch (static_cast<Kind>(item.kind)) {
      case Kind::Image:
        DrawImage(static_cast<const engine::Image&>(*r));
        break;
      case Kind::Text:
        DrawText(static_cast<const engine::Text&>(*r));
        break;
      case Kind::Skeleton:
        DrawSkeleton(static_cast<const engine::SkeletonAnimation&>(*r), now);
        break;
      case Kind::Sprite:
        DrawSprite(static_cast<const engine::SpriteRenderer&>(*r));
        break;
      case Kind::Line:
        DrawLine(static_cast<const engine::LineSegment&>(*r));
        break;
      case Kind::Other:
        break;
    }
  }
  itemObject_ = nullptr;  // the list's poses are this frame's only
  itemPose_ = nullptr;
  moving_ = motionHash_ != motionBefore;
  coveredByFirst_ = FirstCommandsCover();
  hashes_.clear();
  for (const Cmd& c : cmds_)
    hashes_.push_back(CommandHash(c));
  // A command keeps its count while it stays the same, wherever it moves in the list: a
  // marker shown or a tile hidden shifts the commands after it, which are still the same.
  stable_.resize(hashes_.size());
  nextStable_.clear();
  for (size_t i = 0; i < hashes_.size(); ++i) {
    auto it =
        std::lower_bound(stableByHash_.begin(), stableByHash_.end(), std::make_pair(hashes_[i], 0));
    constexpr int kLongStable = 1 << 20;  // enough to count; never overflows
    stable_[i] = it != stableByHash_.end() && it->first == hashes_[i]
                     ? std::min(it->second + 1, kLongStable)
                     : 0;
    nextStable_.emplace_back(hashes_[i], stable_[i]);
  }
  std::sort(nextStable_.begin(), nextStable_.end());
  stableByHash_.swap(nextStable_);
  // Forget the motion of objects that are gone.
  if (motion_.size() > 256) {
    std::map<std::uint64_t, MotionState> live;
    for (engine::GameObject* o : engine.AllObjects())
      if (auto it = motion_.find(o->Serial()); it != motion_.end()) live.insert(*it);
    motion_.swap(live);
  }
}

std::uint64_t SceneDrawer::CommandHash(const Cmd& c) const {
  std::uint64_t h = 14695981039346656037ull;
  HashBytes(h, c.texture);
  HashBytes(h, c.geometry);
  HashBytes(h, c.dst);
  HashBytes(h, c.src);
  HashBytes(h, c.flip);
  HashBytes(h, c.mod);
  HashBytes(h, c.blend);
  for (int i = 0; i < c.vertexCount; ++i)
    HashBytes(h, vertices_[c.firstVertex + i]);
  for (int i = 0; i < c.indexCount; ++i)
    HashBytes(h, indices_[c.firstIndex + i]);
  return h;
}

std::uint64_t SceneDrawer::Hash() const {
  std::uint64_t h = 14695981039346656037ull;
  HashBytes(h, view_.outputW);
  HashBytes(h, view_.outputH);
  HashBytes(h, clear_);
  for (std::uint64_t c : hashes_)
    HashBytes(h, c);
  return h;
}

bool SceneDrawer::CopiedOver(const Cmd& c, float x0, float x1) const {
  float top = view_.offsetY, bottom = view_.offsetY + view_.logicalH * view_.scale;
  return !c.geometry && c.blend == SDL_BLENDMODE_NONE && c.dst.x <= x0 + 0.5f &&
         c.dst.x + c.dst.w >= x1 - 0.5f && c.dst.y <= top + 0.5f &&
         c.dst.y + c.dst.h >= bottom - 0.5f;
}

bool SceneDrawer::FirstCommandsCover() const {
  // Opaque copies the screen's height, side by side before anything else is drawn (the home
  // page's drifting backdrop): every pixel under them is drawn over, so nothing is filled first.
  if (view_.offsetX > 0.5f || view_.offsetY > 0.5f) return false;  // the bars need their fill
  float left = view_.offsetX, right = view_.offsetX + view_.logicalW * view_.scale;
  std::vector<std::pair<float, float>> bands;
  for (const Cmd& c : cmds_) {
    if (!CopiedOver(c, c.dst.x, c.dst.x + c.dst.w)) break;
    bands.emplace_back(c.dst.x, c.dst.x + c.dst.w);
  }
  std::sort(bands.begin(), bands.end());
  float reach = left;
  for (const auto& [b0, b1] : bands)
    if (b0 <= reach + 0.5f) reach = std::max(reach, b1);
  return !bands.empty() && reach >= right - 0.5f;
}

void SceneDrawer::DrawBackground(SDL_Renderer* r, bool allDrawn) const {
  SDL_FRect screen{view_.offsetX, view_.offsetY, view_.logicalW * view_.scale,
                   view_.logicalH * view_.scale};
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  // An opaque picture over the whole screen first needs no background under it.
  bool covered = !cmds_.empty() && CopiedOver(cmds_[0], screen.x, screen.x + screen.w);
  if (view_.offsetX > 0.5f || view_.offsetY > 0.5f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (covered) {
      // The bars beside the portrait screen show its backdrop, widened and dimmed.
      float k = std::max(view_.outputW / screen.w, view_.outputH / screen.h);
      SDL_FRect wide{(view_.outputW - screen.w * k) / 2, (view_.outputH - screen.h * k) / 2,
                     screen.w * k, screen.h * k};
      SDL_Texture* t = cmds_[0].texture;
      SDL_SetTextureColorMod(t, 70, 70, 80);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      SDL_RenderCopyF(r, t, &cmds_[0].src, &wide);
    }
  }
  if (!covered && !(allDrawn && coveredByFirst_)) {
    SDL_Color bg = ToSdl(clear_);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRectF(r, &screen);
  }
}

SDL_Rect SceneDrawer::ScreenRect() const {
  SDL_FRect screen{view_.offsetX, view_.offsetY, view_.logicalW * view_.scale,
                   view_.logicalH * view_.scale};
  return {static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)),
          static_cast<int>(std::ceil(screen.w)), static_cast<int>(std::ceil(screen.h))};
}

SDL_Rect SceneDrawer::Box(size_t i) const {
  const Cmd& c = cmds_[i];
  float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
  if (c.geometry) {
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (int v = 0; v < c.vertexCount; ++v) {
      SDL_FPoint p = vertices_[c.firstVertex + v].position;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  // A pixel more each way: edges that are blended reach into their neighbours.
  int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
  int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

void SceneDrawer::DrawCommands(SDL_Renderer* r, bool overCache, const SDL_Rect* only) const {
  SDL_Rect clip = ScreenRect();
  if (only) SDL_IntersectRect(&clip, only, &clip);
  SDL_RenderSetClipRect(r, &clip);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    if (overCache && inCache_[i]) continue;
    if (only) {
      SDL_Rect box = Box(i);
      if (!SDL_HasIntersection(&box, &clip)) continue;
    }
    if (c.geometry) {
      // Geometry carries its colour in the vertices.
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, c.blend);
      }
      SDL_RenderGeometry(r, c.texture, vertices_.data() + c.firstVertex, c.vertexCount,
                         indices_.data() + c.firstIndex, c.indexCount);
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(c.texture, c.mod.a);
    SDL_SetTextureBlendMode(c.texture, c.blend);
    if (c.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
    else
      SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, 0, nullptr, c.flip);
  }
  SDL_RenderSetClipRect(r, nullptr);
}

namespace {

long Area(const SDL_Rect& q) {
  return static_cast<long>(q.w) * q.h;
}

long Area(const std::vector<SDL_Rect>& rects) {
  long area = 0;
  for (const SDL_Rect& q : rects)
    area += Area(q);
  return area;
}

// Adds a rectangle, within `screen`, to a list. Rectangles that mostly overlap become one; a
// chain of neighbours does not, or their union would grow over the whole board.
void AddRect(std::vector<SDL_Rect>& rects, SDL_Rect box, const SDL_Rect& screen) {
  if (!SDL_IntersectRect(&box, &screen, &box)) return;
  for (size_t k = 0; k < rects.size(); ++k) {
    SDL_Rect both;
    SDL_UnionRect(&rects[k], &box, &both);
    if (Area(both) > Area(rects[k]) + Area(box)) continue;
    box = both;
    rects.erase(rects.begin() + static_cast<long>(k));
    k = static_cast<size_t>(-1);
  }
  rects.push_back(box);
}

}  // namespace

void SceneDrawer::FindConflicts(const std::vector<char>& held) {
  // Where something drawn anew lies beneath a cached command, the cached picture has them in
  // the wrong order: there every command is drawn again, in order.
  conflicts_.clear();
  loose_.clear();
  SDL_Rect screen = ScreenRect();
  for (size_t i = 0; i < cmds_.size(); ++i) {
    SDL_Rect box = Box(i);
    if (!held[i]) {
      loose_.push_back(box);
      continue;
    }
    for (const SDL_Rect& l : loose_) {
      SDL_Rect both;
      if (SDL_IntersectRect(&l, &box, &both)) AddRect(conflicts_, both, screen);
    }
  }
}

void SceneDrawer::DrawWhole(SDL_Renderer* r, const SDL_Rect& d) const {
  SDL_RenderSetClipRect(r, &d);
  if (!coveredByFirst_) {
    SDL_Color bg = ToSdl(clear_);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(r, &d);
  }
  DrawCommands(r, false, &d);
}

void SceneDrawer::DrawOverCache(SDL_Renderer* r, const SDL_Rect* only) const {
  SDL_RenderSetClipRect(r, only);
  SDL_SetTextureBlendMode(cache_.get(), SDL_BLENDMODE_NONE);
  SDL_RenderCopy(r, cache_.get(), only, only);
  DrawCommands(r, true, only);
  for (const SDL_Rect& c : conflicts_) {
    SDL_Rect d = c;
    if (!only || SDL_IntersectRect(only, &c, &d)) DrawWhole(r, d);
  }
}

bool SceneDrawer::MatchCache() {
  inCache_.assign(cmds_.size(), 0);
  cachedCount_ = 0;
  if (cachedHashes_.empty() || !cache_ || cacheW_ != view_.outputW || cacheH_ != view_.outputH)
    return false;
  // The cached picture holds its commands in their order; each must still be in this frame,
  // in that order.
  size_t next = 0;
  for (size_t i = 0; i < cmds_.size() && next < cachedHashes_.size(); ++i) {
    if (hashes_[i] != cachedHashes_[next]) continue;
    inCache_[i] = 1;
    ++next;
  }
  if (next == cachedHashes_.size()) {
    cachedCount_ = next;
    return true;
  }
  inCache_.assign(cmds_.size(), 0);
  return false;
}

size_t SceneDrawer::ChooseBaked() {
  // Commands that have stayed the same for a while go into the cached picture.
  constexpr int kStableFrames = 20;
  bake_.assign(cmds_.size(), 0);
  size_t count = 0;
  for (size_t i = 0; i < cmds_.size(); ++i)
    if (stable_[i] >= kStableFrames) {
      bake_[i] = 1;
      ++count;
    }
  // The bars beside a letterboxed screen are drawn from the first picture: it must be kept.
  bool letterboxed = view_.offsetX > 0.5f || view_.offsetY > 0.5f;
  if (letterboxed && (bake_.empty() || !bake_[0])) return 0;
  return count;
}

bool SceneDrawer::WantsBake(size_t bakeable) {
  constexpr size_t kWorthCaching = 3;
  if (bakeable < kWorthCaching || bakeable <= cachedCount_ + (cachedCount_ ? 8 : 0)) return false;
  return CacheSaves(bake_);
}

bool SceneDrawer::CacheSaves(const std::vector<char>& held) {
  // What changes beneath what is cached has that drawn again in order over it; when all of it
  // is (the home page's drifting backdrop under its controls), or more than a third of the
  // screen, the cached picture saves nothing and only holds a screen's worth of pixels.
  FindConflicts(held);
  if (TooMuchDrawnAgain()) return false;
  SDL_Rect screen = ScreenRect();
  for (size_t i = 0; i < cmds_.size(); ++i) {
    SDL_Rect box = Box(i), shown;
    if (!held[i] || !SDL_IntersectRect(&box, &screen, &shown)) continue;
    bool drawnAgain = std::any_of(conflicts_.begin(), conflicts_.end(), [&](const SDL_Rect& c) {
      SDL_Rect both;
      return SDL_IntersectRect(&c, &shown, &both) && SDL_RectEquals(&both, &shown);
    });
    if (!drawnAgain) return true;  // some of what it holds stays as drawn
  }
  return false;
}

bool SceneDrawer::TooMuchDrawnAgain() const {
  return Area(conflicts_) * 3 > Area(ScreenRect());
}

void SceneDrawer::NoteCacheUse(bool used) {
  // A cached picture no frame draws through for a while is let go; a steady frame makes another.
  constexpr int kUnusedFrames = 30;
  unusedFrames_ = used || !cache_ ? 0 : unusedFrames_ + 1;
  if (unusedFrames_ < kUnusedFrames) return;
  cache_.reset();
  cachedHashes_.clear();
  cachedCount_ = 0;
  unusedFrames_ = 0;
}

void SceneDrawer::Bake(SDL_Renderer* r) {
  if (!cache_ || cacheW_ != view_.outputW || cacheH_ != view_.outputH) {
    cache_.reset(
        SDL_CreateTexture(r, cacheFormat_, SDL_TEXTUREACCESS_TARGET, view_.outputW, view_.outputH));
    cacheW_ = view_.outputW;
    cacheH_ = view_.outputH;
  }
  cachedHashes_.clear();
  cachedCount_ = 0;
  inCache_.assign(cmds_.size(), 0);
  SDL_Texture* target = SDL_GetRenderTarget(r);  // a frame drawn offscreen goes back there
  if (!cache_ || SDL_SetRenderTarget(r, cache_.get()) != 0) return;
  // Drawn as the picture's own commands: all but the ones to bake count as already there.
  inCache_.swap(bake_);
  for (char& b : inCache_)
    b = !b;
  DrawBackground(r, false);  // what it does not hold is not drawn in it
  DrawCommands(r, true);
  SDL_SetRenderTarget(r, target);
  for (char& b : inCache_)
    b = !b;
  for (size_t i = 0; i < cmds_.size(); ++i)
    if (inCache_[i]) cachedHashes_.push_back(hashes_[i]);
  cachedCount_ = cachedHashes_.size();
}

void SceneDrawer::Execute(SDL_Renderer* r) {
  if (!MatchCache()) cachedHashes_.clear();
  if (WantsBake(ChooseBaked())) Bake(r);
  bool overCache = cachedCount_ > 0 && CacheSaves(inCache_);
  if (overCache) {
    DrawOverCache(r, nullptr);
  } else {
    DrawBackground(r, true);
    DrawCommands(r, false);
  }
  NoteCacheUse(overCache);
  KeepDrawn();
}

void SceneDrawer::KeepDrawn() {
  drawnHashes_ = hashes_;
  drawnBoxes_.clear();
  for (size_t i = 0; i < cmds_.size(); ++i)
    drawnBoxes_.push_back(Box(i));
  drawnW_ = view_.outputW;
  drawnH_ = view_.outputH;
}

bool SceneDrawer::ExecuteDamaged(SDL_Renderer* r, std::vector<SDL_Rect>& damage) {
  damage.clear();
  // Only the same commands in the same order, over a cached picture that still holds, can be
  // mended in place; a fuller cached picture that is due is made by drawing the frame whole.
  if (drawnHashes_.size() != hashes_.size() || drawnW_ != view_.outputW || drawnH_ != view_.outputH)
    return false;
  bool holds = MatchCache();
  if ((!holds && !cachedHashes_.empty()) || WantsBake(ChooseBaked())) return false;
  SDL_Rect screen = ScreenRect();
  for (size_t i = 0; i < hashes_.size(); ++i) {
    if (hashes_[i] == drawnHashes_[i]) continue;
    AddRect(damage, drawnBoxes_[i], screen);
    AddRect(damage, Box(i), screen);
  }
  // Past a third of the screen, drawing it whole costs no more.
  if (Area(damage) * 3 > Area(screen)) return false;
  bool overCache = cachedCount_ > 0 && CacheSaves(inCache_);
  NoteCacheUse(overCache);
  for (const SDL_Rect& d : damage) {
    if (overCache)
      DrawOverCache(r, &d);
    else
      DrawWhole(r, d);
  }
  SDL_RenderSetClipRect(r, nullptr);
  KeepDrawn();
  return true;
}

}  // namespace frontend
