/*
 * Turns a frame's copies and triangles into SDL renderer calls, with a fixed logical screen fitted
 * into the output. A frame is emptied with Clear, filled by its caller, then closed by Finish,
 * which stores the hashes and the cover test that Hash and DrawBackground read; commands added
 * after Finish would be missed by both. DrawBackground goes before Draw, because it fills pixels
 * that Draw then paints over. Commands hold output pixels, and View converts between those and
 * logical points.
 */
#include "frontend/DrawCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace frontend {

SDL_Color ToSdl(engine::Color c) {
  // Clamped first so the cast stays within 0 to 255; adding 0.5 makes the truncating cast round,
  // so 0.5 becomes 128.
  auto q = [](float v) { return static_cast<Uint8>(engine::Clamp01(v) * 255 + 0.5f); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

View View::Fit(int outputW, int outputH, float logicalW, float logicalH) {
  View v;
  v.outputW = outputW;
  v.outputH = outputH;
  v.logicalW = logicalW;
  v.logicalH = logicalH;
  // The smaller ratio lets both sides fit: 1080 x 1920 in a 1920 x 1080 output gives 0.5625, a
  // screen 607.5 wide and an offsetX of 656.25.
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
// Leaves hashes and coveredByFirst as they were until the next Finish.
void FrameCommands::Clear() {
  cmds.clear();
  vertices.clear();
  indices.clear();
}

void FrameCommands::Finish() {
  coveredByFirst = FirstCommandsCover();
  hashes.clear();
  for (const DrawCommand& c : cmds)
    hashes.push_back(CommandHash(c));
}

// The vertices and indices are hashed by content and firstVertex and firstIndex left out, so a
// piece of geometry keeps its hash when others before it move it along the arrays.
std::uint64_t FrameCommands::CommandHash(const DrawCommand& c) const {
  std::uint64_t h = kHashStart;
  HashBytes(h, c.texture);
  HashBytes(h, c.geometry);
  HashBytes(h, c.dst);
  HashBytes(h, c.src);
  HashBytes(h, c.flip);
  HashBytes(h, c.mod);
  HashBytes(h, c.blend);
  for (int i = 0; i < c.vertexCount; ++i)
    HashBytes(h, vertices[c.firstVertex + i]);
  for (int i = 0; i < c.indexCount; ++i)
    HashBytes(h, indices[c.firstIndex + i]);
  return h;
}

std::uint64_t FrameCommands::Hash() const {
  std::uint64_t h = kHashStart;
  HashBytes(h, view.outputW);
  HashBytes(h, view.outputH);
  HashBytes(h, clear);
  for (std::uint64_t c : hashes)
    HashBytes(h, c);
  return h;
}

bool FrameCommands::CopiedOver(const DrawCommand& c, float x0, float x1) const {
  float top = view.offsetY, bottom = view.offsetY + view.logicalH * view.scale;
  return !c.geometry && c.blend == SDL_BLENDMODE_NONE && c.dst.x <= x0 + 0.5f &&
         c.dst.x + c.dst.w >= x1 - 0.5f && c.dst.y <= top + 0.5f &&
         c.dst.y + c.dst.h >= bottom - 0.5f;
}

bool FrameCommands::FirstCommandsCover() const {
  // Opaque copies the screen's height, side by side before anything else is drawn (the home
  // page's drifting backdrop): every pixel under them is drawn over, so nothing is filled first.
  if (view.offsetX > 0.5f || view.offsetY > 0.5f) return false;  // the bars need their fill
  float left = view.offsetX, right = view.offsetX + view.logicalW * view.scale;
  std::vector<std::pair<float, float>> bands;
  for (const DrawCommand& c : cmds) {
    // Given the command's own edges, this tests only opacity and height. The first failure ends
    // the run, as that command might blend with pixels nobody filled.
    if (!CopiedOver(c, c.dst.x, c.dst.x + c.dst.w)) break;
    bands.emplace_back(c.dst.x, c.dst.x + c.dst.w);
  }
  std::sort(bands.begin(), bands.end());
  // Sorted by left edge, the bands extend reach while they touch: 0-500 and 500-1080 reach 1080,
  // but 0-500 and 510-1080 stay at 500.
  float reach = left;
  for (const auto& [b0, b1] : bands)
    if (b0 <= reach + 0.5f) reach = std::max(reach, b1);
  return !bands.empty() && reach >= right - 0.5f;
}

void FrameCommands::DrawBackground(SDL_Renderer* r, bool allDrawn) const {
  SDL_FRect screen{view.offsetX, view.offsetY, view.logicalW * view.scale,
                   view.logicalH * view.scale};
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  // An opaque picture over the whole screen first needs no background under it.
  bool covered = !cmds.empty() && CopiedOver(cmds[0], screen.x, screen.x + screen.w);
  if (view.offsetX > 0.5f || view.offsetY > 0.5f) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (covered) {
      // The bars beside the portrait screen show its backdrop, widened and dimmed.
      float k = std::max(view.outputW / screen.w, view.outputH / screen.h);
      // Scaled about the centre until it fills the output: a 607.5 x 1080 screen in 1920 x 1080
      // becomes 1920 x 3413, cut off above and below.
      SDL_FRect wide{(view.outputW - screen.w * k) / 2, (view.outputH - screen.h * k) / 2,
                     screen.w * k, screen.h * k};
      SDL_Texture* t = cmds[0].texture;
      // These settings stay on the texture, so Draw sets them again before it uses it.
      SDL_SetTextureColorMod(t, 70, 70, 80);
      SDL_SetTextureAlphaMod(t, 255);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      SDL_RenderCopyF(r, t, &cmds[0].src, &wide);
    }
  }
  if (!covered && !(allDrawn && coveredByFirst)) {
    SDL_Color bg = ToSdl(clear);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRectF(r, &screen);
  }
}

SDL_Rect FrameCommands::ScreenRect() const {
  SDL_FRect screen{view.offsetX, view.offsetY, view.logicalW * view.scale,
                   view.logicalH * view.scale};
  return {static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)),
          static_cast<int>(std::ceil(screen.w)), static_cast<int>(std::ceil(screen.h))};
}

SDL_Rect FrameCommands::Box(size_t i) const {
  const DrawCommand& c = cmds[i];
  float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
  if (c.geometry) {
    // Starts inside out so the first vertex sets all four sides; with no vertices the width and
    // height end as 0.
    x0 = y0 = 1e9f;
    x1 = y1 = -1e9f;
    for (int v = 0; v < c.vertexCount; ++v) {
      SDL_FPoint p = vertices[c.firstVertex + v].position;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  // A pixel more each way: edges that are blended reach into their neighbours.
  int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
  // For example, 10.2 to 20.5 across becomes 9 to 22.
  int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
  return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
}

// When given, skip needs an entry for every command, as it is read by command index.
void FrameCommands::Draw(SDL_Renderer* r, const std::vector<char>* skip,
                         const SDL_Rect* only) const {
  SDL_Rect clip = ScreenRect();
  if (only) SDL_IntersectRect(&clip, only, &clip);
  SDL_RenderSetClipRect(r, &clip);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  for (size_t i = 0; i < cmds.size(); ++i) {
    const DrawCommand& c = cmds[i];
    if (skip && (*skip)[i]) continue;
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
      // Indices count from the command's own firstVertex, not from the start of the shared array.
      SDL_RenderGeometry(r, c.texture, vertices.data() + c.firstVertex, c.vertexCount,
                         indices.data() + c.firstIndex, c.indexCount);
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
  // The clip belongs to the renderer and would otherwise cut whatever is drawn next.
  SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace frontend
