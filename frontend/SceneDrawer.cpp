/*
 * Turns the engine's draw list into draw commands, vertices and indices in output pixels, which
 * the cache then runs on an SDL renderer. Build sets up view, camera and poses, lets CoverIndex
 * skip what is hidden, then projects the remaining items to quads and adds their commands in list
 * order. The corners drawn feed a hash, and comparing it with the last one tells whether something
 * moved. Execute and ExecuteDamaged work on the frame Build left behind. PictureIds and
 * PrepareTexts go through the same setup to learn which art a scene needs or to request its texts
 * early.
 */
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
#include "frontend/SkeletonMotion.h"

namespace frontend {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPerspectiveKink = 3;   // logical pixels a corner may move to square a picture
constexpr float kUnseenAlpha = 0.002f;  // below this a picture draws nothing

float Dist(SDL_FPoint a, SDL_FPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// A twentieth of a pixel absorbs the rounding errors of the projection, so an upright picture
// still counts as upright.
bool Near(float a, float b) {
  return std::fabs(a - b) < 0.05f;
}

// Corners (top-left, top-right, bottom-right, bottom-left) of a rectangle that stands upright
// on the screen, turned or not.
bool AxisAligned(const SDL_FPoint* p) {
  return Near(p[0].y, p[1].y) && Near(p[2].y, p[3].y) && Near(p[0].x, p[3].x) &&
         Near(p[1].x, p[2].x);
}

}  // namespace

int RoundPx(float v) {
  return static_cast<int>(std::lround(v));
}

// Screen-space items, and scenes without a camera, are already in logical coordinates, so the view
// alone maps them. `ok` is cleared but never set to true here, so one variable can gather the
// verdict on several points.
SDL_FPoint SceneDrawer::ProjectPoint(const engine::GameObject& o, engine::Vec3 world,
                                     bool& ok) const {
  (void)o;
  if (screenSpace_ || !camera_) return frame_.view.ToOutput(world.x, world.y);
  engine::Vec3 s = projection_.ToScreen(world);
  // At or before the near plane a perspective projection gives no usable position, so the point is
  // marked instead of trusted.
  if (!camera_->orthographic && s.z <= camera_->nearClip) ok = false;
  return frame_.view.ToOutput(s.x, s.y);
}

// Takes bounds in the object's own space, where y points up, and gives corners clockwise from the
// top-left, hence max.y first. One corner at or before the near plane is enough to mark the whole
// quad as not visible.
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

// Adds one picture to the frame: a rectangle copy when its sides are upright on the screen,
// otherwise two textured triangles. The u and v bounds are fractions of the texture, which lets a
// partly filled image show just a part.
void SceneDrawer::Textured(const Quad& q, const Sprite& s, float u0, float v0, float u1, float v1,
                           engine::Color c, SDL_BlendMode blend) {
  if (!s.texture || !q.visible || c.a <= kUnseenAlpha) return;
  // Hashes the corners before they are snapped to whole pixels below, so a movement of less than a
  // pixel still counts as motion.
  HashBytes(motionHash_, q.p);
  DrawCommand cmd;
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
    if (x1 <= frame_.view.offsetX + 0.5f || y1 <= frame_.view.offsetY + 0.5f ||
        x0 >= frame_.view.offsetX + frame_.view.logicalW * frame_.view.scale - 0.5f ||
        y0 >= frame_.view.offsetY + frame_.view.logicalH * frame_.view.scale - 0.5f)
      return;
    cmd.dst = {x0, y0, x1 - x0, y1 - y0};
    int sx0 = RoundPx(std::min(u0, u1) * s.w), sx1 = RoundPx(std::max(u0, u1) * s.w);
    int sy0 = RoundPx(std::min(v0, v1) * s.h), sy1 = RoundPx(std::max(v0, v1) * s.h);
    // A very thin part would round to nothing: 0.004 of 100 pixels is 0, so the source keeps at
    // least one pixel.
    cmd.src = {sx0, sy0, std::max(1, sx1 - sx0), std::max(1, sy1 - sy0)};
    int flip = 0;
    // Corners in mirrored order and texture bounds in mirrored order cancel each other out, so a
    // flip is needed when exactly one of them is reversed.
    if ((p[0].x > p[1].x) != (u0 > u1)) flip |= SDL_FLIP_HORIZONTAL;
    if ((p[0].y > p[3].y) != (v0 > v1)) flip |= SDL_FLIP_VERTICAL;
    cmd.flip = static_cast<SDL_RendererFlip>(flip);
    // Whole pixels keep blits unscaled when the size is near the texture's (a pulsing
    // picture's copies come in steps of a few pixels): drawn at its own size, same centre.
    constexpr float kSnapPx = 3;
    if (std::fabs(cmd.dst.w - cmd.src.w) <= kSnapPx &&
        std::fabs(cmd.dst.h - cmd.src.h) <= kSnapPx) {
      // A target 102.4 wide at x = 10 for a source of 100 moves to 11.2 and becomes 100 wide; the
      // rounding below then puts it at 11.
      cmd.dst.x += (cmd.dst.w - cmd.src.w) / 2;
      cmd.dst.y += (cmd.dst.h - cmd.src.h) / 2;
      cmd.dst.w = static_cast<float>(cmd.src.w);
      cmd.dst.h = static_cast<float>(cmd.src.h);
    }
    cmd.dst.x = std::round(cmd.dst.x);
    cmd.dst.y = std::round(cmd.dst.y);
    frame_.cmds.push_back(cmd);
    return;
  }
  cmd.geometry = true;
  // Vertices and indices of the whole frame share two arrays; the command notes where its own part
  // starts, and its indices count from its first vertex, not from the start of the array.
  cmd.firstVertex = static_cast<int>(frame_.vertices.size());
  cmd.vertexCount = 4;
  cmd.firstIndex = static_cast<int>(frame_.indices.size());
  cmd.indexCount = 6;
  // The texture corners are listed in the same order as the quad's: top-left, top-right,
  // bottom-right, bottom-left.
  SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  for (int i = 0; i < 4; ++i)
    frame_.vertices.push_back({p[i], cmd.mod, uv[i]});
  for (int i : {0, 1, 2, 0, 2, 3})
    frame_.indices.push_back(i);
  frame_.cmds.push_back(cmd);
}

// Fills a convex outline without a texture. Points beyond the end of `colors` take its last entry,
// so a single colour fills the whole shape; `colors` must not be empty, because its size minus one
// would wrap around.
void SceneDrawer::Polygon(const std::vector<SDL_FPoint>& pts,
                          const std::vector<engine::Color>& colors) {
  if (pts.size() < 3) return;
  for (const SDL_FPoint& p : pts)
    HashBytes(motionHash_, p);
  DrawCommand cmd;
  cmd.geometry = true;
  cmd.firstVertex = static_cast<int>(frame_.vertices.size());
  cmd.vertexCount = static_cast<int>(pts.size());
  cmd.firstIndex = static_cast<int>(frame_.indices.size());
  for (size_t i = 0; i < pts.size(); ++i)
    frame_.vertices.push_back({pts[i], ToSdl(colors[std::min(i, colors.size() - 1)]), {0, 0}});
  // A fan around point 0: four points give the triangles 0-1-2 and 0-2-3, and a cap of 14 points
  // gives 12.
  for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i)
    for (int k : {0, i, i + 1})
      frame_.indices.push_back(k);
  cmd.indexCount = static_cast<int>(frame_.indices.size()) - cmd.firstIndex;
  frame_.cmds.push_back(cmd);
}

// Draws a leaning picture as a row of unscaled copies side by side. True means there is nothing
// left to draw, which includes a picture too faint to see; false sends the caller on to Textured.
bool SceneDrawer::Banded(const Quad& q, const Sprite& s, engine::Color c) {
  if (!s.texture || !q.visible) return c.a <= kUnseenAlpha;
  // The tolerance is half of what SquareUp is given: 1.5 logical pixels, or 3 output pixels at a
  // view scale of 2.
  std::vector<Strip> strips = Strips(q.p, s.w, s.h, kPerspectiveKink * frame_.view.scale / 2);
  if (strips.empty()) return false;
  if (c.a <= kUnseenAlpha) return true;
  HashBytes(motionHash_, q.p);
  DrawCommand cmd;
  cmd.texture = s.texture;
  cmd.mod = ToSdl(c);
  cmd.blend = s.opaque && cmd.mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  for (const Strip& b : strips) {
    // Source and target have the same size in each strip, so the lean comes from the strips'
    // positions and no copy is scaled.
    cmd.src = {b.srcX, 0, b.w, s.h};
    cmd.dst = {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
               static_cast<float>(s.h)};
    frame_.cmds.push_back(cmd);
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
  // The midpoint of a diagonal, which matches the texture's centre (0.5, 0.5) used for the fan's
  // first vertex.
  SDL_FPoint centre{(q.p[0].x + q.p[2].x) / 2, (q.p[0].y + q.p[2].y) / 2};
  auto at = [&](float u, float v) {  // bilinear over the quad
    SDL_FPoint top{q.p[0].x + (q.p[1].x - q.p[0].x) * u, q.p[0].y + (q.p[1].y - q.p[0].y) * u};
    SDL_FPoint bot{q.p[3].x + (q.p[2].x - q.p[3].x) * u, q.p[3].y + (q.p[2].y - q.p[3].y) * u};
    return SDL_FPoint{top.x + (bot.x - top.x) * v, top.y + (bot.y - top.y) * v};
  };
  DrawCommand cmd;
  cmd.texture = s.texture;
  cmd.geometry = true;
  cmd.mod = ToSdl(c);
  cmd.firstVertex = static_cast<int>(frame_.vertices.size());
  cmd.firstIndex = static_cast<int>(frame_.indices.size());
  SDL_Color white = cmd.mod;
  frame_.vertices.push_back({centre, white, {0.5f, 0.5f}});
  // A full turn takes 48 steps of 7.5 degrees and a quarter takes 12; even the smallest amount
  // keeps two.
  int steps = std::max(2, static_cast<int>(std::ceil(amount * 48)));
  for (int i = 0; i <= steps; ++i) {
    float a = amount * 2 * kPi * i / steps;
    // Direction in uv (v down): the bottom, turning clockwise on screen.
    float du = -std::sin(a), dv = std::cos(a);
    // Stretches the direction until it meets the border of the unit square. At a = 0 the direction
    // (0, 1) gives k = 0.5 and the point (0.5, 1), the middle of the bottom edge; a quarter turn
    // reaches (0, 0.5) on the left.
    float k = 0.5f / std::max(std::fabs(du), std::fabs(dv));
    float u = 0.5f + du * k, v = 0.5f + dv * k;
    frame_.vertices.push_back({at(u, v), white, {u, v}});
  }
  for (int i = 1; i <= steps; ++i)
    for (int k : {0, i, i + 1})
      frame_.indices.push_back(k);
  cmd.vertexCount = static_cast<int>(frame_.vertices.size()) - cmd.firstVertex;
  cmd.indexCount = static_cast<int>(frame_.indices.size()) - cmd.firstIndex;
  frame_.cmds.push_back(cmd);
}

// A picture turned left to right by its object's scale (a backdrop's mirrored twin) is drawn as
// a plain copy of its mirrored art: the software renderer flips a copy through a new surface the
// size of what it draws, on every frame.
bool SceneDrawer::DrawMirrored(const engine::Image& img, const Quad& q, int w, int h) {
  const SDL_FPoint* p = q.p;
  bool turned = p[0].x > p[1].x && p[0].y < p[3].y && AxisAligned(p);
  // Partly filled pictures and those that keep their aspect need their bounds worked out first, so
  // they go back to DrawImage, where Textured flips them.
  if (!turned || img.preserveAspect || (img.filled && img.fillAmount < 1)) return false;
  // With the corners swapped back into left-to-right order Textured sees no flip, and the mirrored
  // art requested here supplies the turn.
  Quad plain = q;
  std::swap(plain.p[0], plain.p[1]);
  std::swap(plain.p[2], plain.p[3]);
  Textured(plain, art_.Picture(img.sprite, w, h, true), 0, 0, 1, 1, img.color);
  return true;
}

SceneDrawer::Quad SceneDrawer::ImageQuad(const engine::Image& img) const {
  // The pivot is the fraction of the size at which the object's origin lies: 0.5 of a width of 100
  // puts the left edge at -50 and the right at 50.
  engine::Vec2 min{-img.pivot.x * img.size.x, -img.pivot.y * img.size.y};
  return Project(img.gameObject(), min, {min.x + img.size.x, min.y + img.size.y});
}

void SceneDrawer::DrawImage(const engine::Image& img) {
  if (img.color.a <= kUnseenAlpha) return;
  const engine::GameObject& o = img.gameObject();
  engine::Vec2 min{-img.pivot.x * img.size.x, -img.pivot.y * img.size.y};
  engine::Vec2 max{min.x + img.size.x, min.y + img.size.y};
  // An image without a picture is a plain coloured box; a horizontal fill shortens it from the
  // right, with no texture to cut.
  if (img.sprite.empty()) {
    Quad q = Project(o, min, max);
    if (img.filled && img.fillMethod == engine::FillMethod::Horizontal)
      q = Project(o, min, {min.x + img.size.x * engine::Clamp01(img.fillAmount), max.y});
    Filled(q, img.color);
    return;
  }
  Quad full = Project(o, min, max);
  if (OffView(full)) return;  // its art is not even asked for
  // Art is requested at the size it covers on the output, measured along the top and left edges,
  // so that it can usually be copied without scaling.
  int pw = RoundPx(Dist(full.p[0], full.p[1])), ph = RoundPx(Dist(full.p[0], full.p[3]));
  if (DrawMirrored(img, full, pw, ph)) return;
  Sprite s = art_.Picture(img.sprite, pw, ph);
  // Fits the picture inside its box around the same centre: art of 2:1 in a box of 100 x 100 gets
  // half.y = 50 / 2 = 25 and is drawn 100 x 50. The art is then requested again, because the first
  // size was that of the whole box.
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
      // The quad and the texture are cut by the same fraction, so a bar is uncovered and not
      // squeezed.
      Textured(Project(o, min, {min.x + (max.x - min.x) * f, max.y}), s, 0, 0, f, 1, img.color);
      break;
    case engine::FillMethod::Vertical:
      // Fills from the bottom up. Local y points up while v points down, so a quarter takes the
      // box's lowest quarter and v from 0.75 to 1.
      Textured(Project(o, min, {max.x, min.y + (max.y - min.y) * f}), s, 0, 1 - f, 1, 1, img.color);
      break;
    case engine::FillMethod::Radial360:
      DrawRadial(full, s, f, img.color);
      break;
  }
}

// Lays the text out in a font size taken from the projected box, then places the finished texture
// upright within the box's bounds on the screen, at its own size so that the letters are not
// scaled.
void SceneDrawer::DrawText(const engine::Text& t) {
  if (t.text.empty() || t.color.a <= kUnseenAlpha) return;
  const engine::GameObject& o = t.gameObject();
  engine::Vec2 min{-t.pivot.x * t.size.x, -t.pivot.y * t.size.y};
  Quad q = Project(o, min, {min.x + t.size.x, min.y + t.size.y});
  if (!q.visible || OffView(q)) return;
  // Output pixels per unit of the text's own space: a box 50 high that covers 100 pixels gives 2,
  // so a font size of 20 becomes 40 pixels. A box without height has nothing to measure and takes
  // the view's scale.
  float unit = t.size.y > 0 ? Dist(q.p[0], q.p[3]) / t.size.y : frame_.view.scale;
  int px = RoundPx(t.fontSize * unit);
  int align = t.alignment == engine::Text::Align::Left    ? 0
              : t.alignment == engine::Text::Align::Right ? 2
                                                          : 1;
  float boxW = Dist(q.p[0], q.p[1]);
  Sprite s = art_.Text(t.text, px, t.bold, 0, align);
  // The first layout is made without a width limit. If it comes out more than 2 percent wider than
  // the box, it is made again with the box's width, unless the box is no wider than two font
  // sizes.
  if (s.w > boxW * 1.02f && boxW > px * 2) s = art_.Text(t.text, px, t.bold, RoundPx(boxW), align);
  if (!s.texture) return;
  float x0 = std::min(q.p[0].x, q.p[1].x), x1 = std::max(q.p[0].x, q.p[1].x);
  float y0 = std::min(q.p[0].y, q.p[3].y), y1 = std::max(q.p[0].y, q.p[3].y);
  // Uses the codes set above: 0 keeps to the left edge, 2 to the right, and 1 centres the text.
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
                 !SquareUp(q.p, kPerspectiveKink * frame_.view.scale);
  Sprite s = art_.Picture(sr.sprite, RoundPx(Dist(q.p[0], q.p[1])), RoundPx(Dist(q.p[0], q.p[3])),
                          sr.flipX, ToSdl(sr.color));
  // A colour-modulated copy takes the software renderer's slow path: a tint in the pixels
  // leaves only the alpha to apply.
  engine::Color c = sr.color;
  // The tint is already in the texture's pixels; applied a second time, a tint of 0.5 would come
  // out as 0.25.
  if (s.tinted) c.r = c.g = c.b = 1;
  // The ways to draw go from cheap to dear: a squared-up rectangle, then strips, and textured
  // triangles when neither fits.
  if (leaning && Banded(q, s, c)) return;
  Textured(q, s, 0, 0, 1, 1, c);
}

// A sprite has no pivot and is centred on its object. DrawSprite and PictureIds both start from
// these corners.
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
  // A line with one end at or before the near plane is dropped whole, not clipped.
  if (!ok) return;
  // Pixels per world unit at the line's start, across the screen.
  SDL_FPoint pr = ProjectPoint(o, a + engine::Vec3{1, 0, 0}, ok);
  // Both half widths use the scale at the start point: if one unit covers 40 pixels there, a width
  // of 0.5 gives a half width of 10.
  float ppu = screenSpace_ ? frame_.view.scale : Dist(pa, pr);
  float wa = line.startWidth * ppu / 2, wb = line.endWidth * ppu / 2;
  float dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::hypot(dx, dy);
  // A line this short has no usable direction, and the division by its length below would fail at
  // zero.
  if (len < 0.01f || (wa <= 0 && wb <= 0)) return;
  // The unit normal of the line; the half widths are laid off along it on both sides.
  float nx = -dy / len, ny = dx / len;
  Polygon({{pa.x + nx * wa, pa.y + ny * wa},
           {pb.x + nx * wb, pb.y + ny * wb},
           {pb.x - nx * wb, pb.y - ny * wb},
           {pa.x - nx * wa, pa.y - ny * wa}},
          {line.startColor, line.endColor, line.endColor, line.startColor});
  // Round ends, so a chain of segments reads as one stroke.
  auto cap = [&](SDL_FPoint c, float r, engine::Color col) {
    // Below this radius a round end would hardly show, so its triangles are saved.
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

// Finds the skin and the animation, works out how long that animation has been running, and takes
// the frame and the pose from that time. The start time lives in motion_ under the object's serial
// number, so it carries over from one frame to the next.
void SceneDrawer::DrawSkeleton(const engine::SkeletonAnimation& sk, double now) {
  const SpriteSetSpec* set = manifest_.SpriteSet(sk.skeleton);
  const engine::GameObject& o = sk.gameObject();
  engine::Vec2 half{sk.size.x / 2, sk.size.y / 2};
  // A name that is no sprite set is drawn as a plain picture stretched over the skeleton's box.
  if (!set) {
    Quad q = Project(o, {-half.x, -half.y}, half);
    Textured(q, art_.Picture(sk.skeleton, 0, 0), 0, 0, 1, 1, sk.color);
    return;
  }
  // Until the component has been initialised, the skin and animation names it was set up with are
  // used.
  const std::string& skinName = sk.InitCount() > 0 ? sk.Skin() : sk.initialSkinName;
  auto skinIt = set->skins.find(skinName);
  // An unknown skin falls back to the set's default; without that one nothing is drawn.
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
  // A change of animation restarts its clock, so the new one begins at its first frame.
  if (m.animation != anim) {
    m.animation = anim;
    m.since = now;
  }
  // The clock only moves forward here, which restarts an animation that is set again under the
  // same name: with `since` at 4 and a start time of 6, t is 0.5 at 6.5.
  if (set->states.empty() || sk.StartTime() > m.since) m.since = std::max(m.since, start);
  auto animIt = skin.animations.find(anim);
  // An unknown animation falls back to "idle", then to the first name in the map's order; a skin
  // with no animations draws nothing.
  if (animIt == skin.animations.end()) animIt = skin.animations.find("idle");
  if (animIt == skin.animations.end()) animIt = skin.animations.begin();
  if (animIt == skin.animations.end() || animIt->second.frames.empty()) return;
  const AnimationSpec& a = animIt->second;
  // A start time that lies ahead of the clock counts as the very beginning, not as a negative
  // time.
  double t = std::max(0.0, now - m.since);
  // The animation repeats only if both the manifest and the component ask for it.
  const FrameStep step = FrameAt(static_cast<int>(a.frames.size()), a.fps, a.loop && sk.loop, t);
  const int index = step.index;
  // The step's time counts from the start of the animation, so adding `since` turns it into a time
  // on the game's clock.
  NoteChangeAt(m.since + step.next);

  // Art that faces the other way and an object mirrored by its scale cancel out: -1 times -1 is 1.
  float facing = (set->flip ? -1.0f : 1.0f) * (PoseOf(o).scale.x < 0 ? -1.0f : 1.0f);
  const MotionPose pose = PoseAt(a.motion, t, facing);
  NoteChangeAt(m.since + pose.nextStep);
  // A pose in steady motion has no next step to wait for, so the change is due at once.
  if (pose.moving) NoteChangeAt(now);
  float w = sk.size.x * skin.scale, h = sk.size.y * skin.scale;
  // The pose's offsets are fractions of the component's size, before the skin's scale, so a larger
  // skin moves no farther than a small one.
  engine::Vec2 min{-w / 2 + pose.dx * sk.size.x, -h / 2 + pose.dy * sk.size.y};
  // Keeps the feet on the lower edge of the unscaled box: with a size of 2 and a scale of 1.5 the
  // figure reaches from -1 to 2, where centring would give -1.5 to 1.5.
  if (set->anchor == Anchor::Bottom) min.y = -sk.size.y / 2 + pose.dy * sk.size.y;
  engine::Vec2 max{min.x + w, min.y + h};

  // Every frame at the pixel scale of the standing frame, so larger attack frames stay in scale.
  auto idle = skin.animations.find("idle");
  const std::string& refFile = idle != skin.animations.end() && !idle->second.frames.empty()
                                   ? idle->second.frames[0]
                                   : a.frames[0];
  SDL_Point ref = art_.FrameSize(refFile, skin.team, skin.tint, set->pixelArt);
  SDL_Point cur = art_.FrameSize(a.frames[index], skin.team, skin.tint, set->pixelArt);
  // Local units per source pixel, chosen so that the reference frame fits the box. In a box of 2 x
  // 2 an idle frame of 64 x 64 gives 1/32, and an attack frame 96 wide then spans 3 units. The
  // lower bound of 1 avoids a division by zero when a frame has no size.
  float k = std::min(w / std::max(1, ref.x), h / std::max(1, ref.y));
  float fw = cur.x * k, fh = cur.y * k;
  engine::Vec2 mid{(min.x + max.x) / 2, (min.y + max.y) / 2};
  Quad q = Project(o, {mid.x - fw / 2, mid.y - fh / 2}, {mid.x + fw / 2, mid.y + fh / 2});
  Sprite s = art_.Frame(a.frames[index], skin.team, skin.tint, set->pixelArt,
                        RoundPx(Dist(q.p[0], q.p[1])), RoundPx(Dist(q.p[0], q.p[3])), set->flip);
  engine::Color c = sk.color;
  c.a *= pose.alpha;
  Textured(q, s, 0, 0, 1, 1, c);
  // The flash adds the picture's own colours on top of itself, so its transparent parts stay dark.
  // It is scaled by the figure's alpha and fades along with it.
  if (pose.flash > 0.01f)
    Textured(q, s, 0, 0, 1, 1, {1, 1, 1, pose.flash * c.a}, SDL_BLENDMODE_ADD);
}

// Sorts the scene's pictures into those in view, with their size on the output, and the rest,
// which are off screen, covered or not in the draw list. Any picture that could fill the view
// counts as covering here, without asking whether its art is known to be opaque.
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
    // Remembers the component and not the picture's id, so an id shown by one object can still be
    // listed as hidden for another.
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

// Runs DrawText for the texts it makes art_ lay out, at the sizes Build would ask for with the
// same scene and view, and then throws the commands away.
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
  frame_.Clear();
}

// Finds the topmost item at which the view is fully hidden, so that drawing can start there; 0
// means nothing can be skipped. With `opaqueKnown` a picture counts only once its art is known to
// have no holes.
size_t SceneDrawer::CoverIndex(const std::vector<engine::DrawItem>& items, bool opaqueKnown) {
  // Opaque pictures the whole height of the view, side by side, can hide it together (the
  // home page's drifting backdrop, two copies meeting edge to edge); where bars show beside the
  // screen, they are drawn from one picture that hides it all alone.
  bool letterboxed = frame_.view.offsetX > 0.5f || frame_.view.offsetY > 0.5f;
  std::vector<std::pair<float, float>> bands;
  // Runs from the top item down. Testing before the decrement stops the unsigned index at 0
  // instead of letting it wrap.
  for (size_t i = items.size(); i-- > 0;) {
    if (static_cast<Kind>(items[i].kind) != Kind::Image) continue;
    SetItem(items[i]);
    float x0 = 0, x1 = 0;
    if (!OpaqueBand(static_cast<const engine::Image&>(*items[i].renderable), opaqueKnown, x0, x1))
      continue;
    float left = frame_.view.offsetX + 0.5f,
          right = frame_.view.offsetX + frame_.view.logicalW * frame_.view.scale - 0.5f;
    if (x0 <= left && x1 >= right) return i;
    if (letterboxed) continue;
    bands.emplace_back(x0, x1);
    std::sort(bands.begin(), bands.end());
    // Follows the sorted bands from left to right as long as each starts within half a pixel of
    // the reach so far. In a view from 0 to 640, bands 0-300 and 300-640 take the reach from 0.5
    // to 300 to 640, past the 639.5 needed. The band just added is the lowest, so drawing from it
    // includes the others.
    float reach = left;
    for (const auto& [b0, b1] : bands)
      if (b0 <= reach + 0.5f) reach = std::max(reach, b1);
    if (reach >= right) return i;
  }
  return 0;
}

// Tells whether an image hides a full-height band of the view and gives the band's left and right
// ends, which are meaningful only on true. Partial fills, kept aspects and see-through colours are
// refused, because something below could show.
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
  return y0 <= frame_.view.offsetY + 0.5f &&
         y1 >= frame_.view.offsetY + frame_.view.logicalH * frame_.view.scale - 0.5f;
}

// Tests the box around the corners, so a turned picture may pass although it misses the view; that
// costs a draw but loses nothing. Less than half a pixel of overlap counts as outside.
bool SceneDrawer::OffView(const Quad& q) const {
  float x0 = q.p[0].x, x1 = q.p[0].x, y0 = q.p[0].y, y1 = q.p[0].y;
  for (const SDL_FPoint& p : q.p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 <= frame_.view.offsetX + 0.5f || y1 <= frame_.view.offsetY + 0.5f ||
         x0 >= frame_.view.offsetX + frame_.view.logicalW * frame_.view.scale - 0.5f ||
         y0 >= frame_.view.offsetY + frame_.view.logicalH * frame_.view.scale - 0.5f;
}

// Has to run before an item is projected: ProjectPoint reads screenSpace_, and a value left over
// from the item before could send a world object down the screen-space path.
void SceneDrawer::SetItem(const engine::DrawItem& item) {
  screenSpace_ = item.screenSpace;
  itemObject_ = &item.renderable->gameObject();
  itemPose_ = item.pose;
}

// The static casts in Build, PrepareTexts and CoverIndex rest on an item's kind agreeing with
// these tests, so a new kind of renderable needs a branch here as well as a case in Build.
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

// Sets the state that projecting needs. Without a camera, projection_ and cameraPose_ keep their
// old values, so code that uses them has to test camera_ first.
void SceneDrawer::BeginFrame(const engine::Engine& engine, const View& view) {
  engine_ = &engine;
  frame_.view = view;
  camera_ = engine.MainCamera();
  poses_.Begin();
  if (camera_) {
    projection_ = camera_->Projection();
    cameraPose_ = poses_.Of(camera_->gameObject());
  }
}

void SceneDrawer::Build(const engine::Engine& engine, const View& view) {
  BeginFrame(engine, view);
  frame_.Clear();
  frame_.clear = camera_ ? camera_->background : engine::Color{0.08f, 0.07f, 0.1f, 1};
  double now = engine.GameClock().Time();
  // Infinity stands for no change ahead; it is reset before the items are drawn, because
  // DrawSkeleton reports times while they are.
  nextChange_ = std::numeric_limits<double>::infinity();
  std::uint64_t motionBefore = motionHash_;
  // Starting from the same value in each build makes the same corners in the same order give the
  // same hash, which the comparison after the loop relies on.
  motionHash_ = kHashStart;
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
  frame_.Finish();
  cache_.NoteFrame(frame_);
  // Forget the motion of objects that are gone.
  if (motion_.size() > 256) {
    // Copies over the entries whose serial number still belongs to an object, so running
    // animations keep their clocks.
    std::map<std::uint64_t, MotionState> live;
    for (engine::GameObject* o : engine.AllObjects())
      if (auto it = motion_.find(o->Serial()); it != motion_.end()) live.insert(*it);
    motion_.swap(live);
  }
}

// Draws what the last Build left in frame_. PrepareTexts empties that frame, so it must not run
// between Build and this call.
void SceneDrawer::Execute(SDL_Renderer* renderer) {
  cache_.Execute(renderer, frame_);
}

bool SceneDrawer::ExecuteDamaged(SDL_Renderer* renderer, std::vector<SDL_Rect>& damage) {
  return cache_.ExecuteDamaged(renderer, frame_, damage);
}

}  // namespace frontend
