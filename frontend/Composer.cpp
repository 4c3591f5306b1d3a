#include "frontend/Composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "frontend/PixelOps.h"
#include "frontend/Shapes.h"

namespace frontend {
namespace {

using namespace pixels;

// HEXFRAY_FILE_TRACE names a file that gets each art file read, one a line: the web build
// bundles what the first screens read before everything else.
void TraceRead(const std::string& file) {
  static const char* trace = std::getenv("HEXFRAY_FILE_TRACE");
  if (!trace || !*trace) return;
  std::ofstream(trace, std::ios::app) << file << "\n";
}

// Where a file layer lands in the picture, in the picture's pixels.
struct Placement {
  float rx, ry, rw, rh;  // the layer's rectangle
  float tw, th;          // the file's size there, as it fits
  float ox, oy;          // where that size starts (the rectangle's corner when tiled)
  float tileW, tileH;    // one copy of the file: the fitted size, or the tile's when tiled
};

Placement Place(const Layer& l, const SDL_Surface& dst, float aspect) {
  Placement p;
  p.rx = l.rect[0] * dst.w;
  p.ry = l.rect[1] * dst.h;
  p.rw = l.rect[2] * dst.w;
  p.rh = l.rect[3] * dst.h;
  p.tw = p.rw;
  p.th = p.rh;
  if (l.fit == Fit::Contain) {
    p.tw = std::min(p.rw, p.rh * aspect);
    p.th = p.tw / aspect;
  } else if (l.fit == Fit::Cover) {
    p.tw = std::max(p.rw, p.rh * aspect);
    p.th = p.tw / aspect;
  }
  p.ox = p.rx + (p.rw - p.tw) / 2;
  p.oy = p.ry + (p.rh - p.th) / 2;
  p.tileH = l.tile > 0 ? l.tile : p.th;
  p.tileW = l.tile > 0 ? l.tile * aspect : p.tw;
  if (l.tile > 0) {
    p.ox = p.rx;
    p.oy = p.ry;
  }
  return p;
}

// The layer's tint and greying, made once on the scaled source in whole numbers.
void Recolour(SDL_Surface& src, const Layer& l) {
  if (l.tint == engine::Color::White() && l.desaturate <= 0) return;
  auto k = [](float v) { return static_cast<int>(engine::Clamp01(v) * 256); };
  int tr = k(l.tint.r), tg = k(l.tint.g), tb = k(l.tint.b), keep = 256 - k(l.desaturate);
  for (int y = 0; y < src.h; ++y) {
    std::uint32_t* row = Row(src, y);
    for (int x = 0; x < src.w; ++x) {
      std::uint32_t p = row[x];
      int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      int grey = (r * 77 + g * 151 + b * 28) >> 8;
      r = (grey * 256 + (r - grey) * keep) >> 8;
      g = (grey * 256 + (g - grey) * keep) >> 8;
      b = (grey * 256 + (b - grey) * keep) >> 8;
      row[x] = (p & 0xFF000000u) | static_cast<std::uint32_t>(((r * tr) >> 8) << 16) |
               static_cast<std::uint32_t>(((g * tg) >> 8) << 8) |
               static_cast<std::uint32_t>((b * tb) >> 8);
    }
  }
}

// A layer without a mask, a shadow or multiplying: the scaled source blitted, once or tiled.
void Blit(SDL_Surface& dst, SDL_Surface& src, const Layer& l, const Placement& p) {
  const int sw = src.w, sh = src.h;
  SDL_Rect clip{static_cast<int>(p.rx), static_cast<int>(p.ry), static_cast<int>(std::ceil(p.rw)),
                static_cast<int>(std::ceil(p.rh))};
  SDL_SetClipRect(&dst, &clip);
  // An opaque layer at full strength (a backdrop's photograph) is copied, not blended.
  bool copied = l.blend != Blend::Add && l.tint.a >= 1 && Opaque(src);
  SDL_SetSurfaceBlendMode(&src, copied                  ? SDL_BLENDMODE_NONE
                                : l.blend == Blend::Add ? SDL_BLENDMODE_ADD
                                                        : SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceAlphaMod(&src, static_cast<Uint8>(engine::Clamp01(l.tint.a) * 255 + 0.5f));
  float stepX = l.tile > 0 ? static_cast<float>(sw) : p.rw + 1,
        stepY = l.tile > 0 ? static_cast<float>(sh) : p.rh + 1;
  if (l.tileHex) stepX = sw * 0.75f;  // flat-topped hexagons: odd columns half a row down
  int column = 0;
  for (float x = p.ox - (l.tileHex ? sw / 2.0f : 0); x < (l.tile > 0 ? p.rx + p.rw : p.ox + 1);
       x += stepX, ++column) {
    float shift = l.tileHex && column % 2 ? sh / 2.0f : 0;
    for (float y = p.oy - shift; y < (l.tile > 0 ? p.ry + p.rh : p.oy + 1); y += stepY) {
      SDL_Rect to{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), sw, sh};
      SDL_BlitSurface(&src, nullptr, &dst, &to);
    }
  }
  SDL_SetClipRect(&dst, nullptr);
}

bool Masked(const std::optional<Mask>& mask, float u, float v) {
  if (mask == Mask::Circle) {
    float du = u - 0.5f, dv = v - 0.5f;
    return du * du + dv * dv > 0.25f;
  }
  return mask == Mask::Hex && HexDistance(u * 2 - 1, v * 2 - 1) > 0;
}

// Any other layer, pixel by pixel: cut to its mask, over its drop shadow, in its blend.
void Sampled(SDL_Surface& dst, const SDL_Surface& src, const Layer& l, const Placement& p) {
  const float rx = p.rx, ry = p.ry, rw = p.rw, rh = p.rh, tw = p.tw, th = p.th, ox = p.ox,
              oy = p.oy, tileW = p.tileW, tileH = p.tileH;
  Rgba tint = FromColor(l.tint);
  int x0 = std::max(0, static_cast<int>(std::floor(std::max(rx, ox))));
  int x1 = std::min(dst.w, static_cast<int>(std::ceil(std::min(rx + rw, ox + tw))));
  int y0 = std::max(0, static_cast<int>(std::floor(std::max(ry, oy))));
  int y1 = std::min(dst.h, static_cast<int>(std::ceil(std::min(ry + rh, oy + th))));
  if (l.tile > 0) {
    x0 = std::max(0, static_cast<int>(rx));
    x1 = std::min(dst.w, static_cast<int>(rx + rw));
    y0 = std::max(0, static_cast<int>(ry));
    y1 = std::min(dst.h, static_cast<int>(ry + rh));
  }
  float shadowOff = l.shadow ? std::max(2.0f, th * 0.04f) : 0;
  for (int pass = l.shadow ? 0 : 1; pass < 2; ++pass) {
    float off = pass == 0 ? shadowOff : 0;
    for (int j = y0; j < std::min(dst.h, y1 + static_cast<int>(off)); ++j) {
      std::uint32_t* row = Row(dst, j);
      float fy = j + 0.5f - oy - off;
      float v = l.tile > 0 ? std::fmod(fy, tileH) / tileH : fy / th;
      if (v < 0 || v > 1) continue;
      for (int i = x0; i < std::min(dst.w, x1 + static_cast<int>(off)); ++i) {
        float fx = i + 0.5f - ox - off;
        float u = l.tile > 0 ? std::fmod(fx, tileW) / tileW : fx / tw;
        if (u < 0 || u > 1 || Masked(l.mask, u, v)) continue;
        Rgba c = Sample(src, u, v, true);
        c.a *= tint.a;
        if (pass == 0) c = {0, 0, 0, c.a * 0.45f};
        BlendInto(row[i], c, l.blend);
      }
    }
  }
}

}  // namespace

PictureSpec ResizedRecipe(const PictureSpec& recipe, int w, int h) {
  PictureSpec resized = recipe;
  if (recipe.width > 0 && w > 0)
    for (Layer& l : resized.layers)
      l.tile *= static_cast<float>(w) / static_cast<float>(recipe.width);
  resized.width = w;
  resized.height = h;
  return resized;
}

Surface Composer::Load(const std::string& file) {
  SDL_Surface* s = Cached(file);
  return s ? Surface(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) : nullptr;
}

SDL_Surface* Composer::Cached(const std::string& file) {
  // The files a scene's pictures share (a sheet of frames, a tile) are read once; past a few
  // megabytes the ones read for scenes left behind are let go.
  constexpr size_t kKeepDecodedBytes = 4 << 20;
  auto it = files_.find(file);
  if (it == files_.end()) {
    if (decoded_ > kKeepDecodedBytes) {
      files_.clear();
      decoded_ = 0;
    }
    TraceRead(file);
    Surface s = LoadSurface(root_ + "/" + file);
    if (s) decoded_ += static_cast<size_t>(s->pitch) * s->h;
    it = files_.emplace(file, std::move(s)).first;
  }
  return it->second.get();
}

void Composer::ForgetBigFiles() {
  constexpr size_t kBigFileBytes = 1 << 20;
  for (auto it = files_.begin(); it != files_.end();) {
    size_t bytes = it->second ? static_cast<size_t>(it->second->pitch) * it->second->h : 0;
    if (bytes <= kBigFileBytes) {
      ++it;
      continue;
    }
    decoded_ -= bytes;
    it = files_.erase(it);
  }
}

void Composer::ForgetUnread() {
  for (auto it = files_.begin(); it != files_.end();)
    it = it->second ? std::next(it) : files_.erase(it);
}

Surface Composer::Frame(const std::string& file, const std::string& team, engine::Color tint,
                        std::vector<std::string>& missing) {
  Surface s = Load(file);
  if (!s) {
    missing.push_back(file);
    return nullptr;
  }
  if (!team.empty()) teams_.Recolor(*s, team);
  if (tint != engine::Color::White()) {
    for (int y = 0; y < s->h; ++y) {
      std::uint32_t* row = Row(*s, y);
      for (int x = 0; x < s->w; ++x) {
        Rgba c = Unpack(row[x]);
        row[x] = Pack({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
      }
    }
  }
  return s;
}

Surface Composer::Compose(const PictureSpec& recipe, std::vector<std::string>& missing) {
  int w = recipe.width, h = recipe.height;
  if (w <= 0 || h <= 0) {
    for (const Layer& l : recipe.layers) {
      if (l.file.empty()) continue;
      Surface s = Load(l.file);
      if (!s) continue;
      w = l.crop ? (*l.crop)[2] : s->w;
      h = l.crop ? (*l.crop)[3] : s->h;
      break;
    }
  }
  if (w <= 0 || h <= 0) w = h = 128;
  Surface out = MakeSurface(w, h);
  if (!out) return nullptr;  // no memory for it: drawn as missing, never dereferenced
  size_t before = missing.size();
  for (const Layer& l : recipe.layers) {
    if (!l.file.empty()) {
      DrawLayer(*out, l, recipe.pixelArt, missing);
    } else {
      int x = static_cast<int>(l.rect[0] * w), y = static_cast<int>(l.rect[1] * h);
      DrawShape(*out, l, x, y, static_cast<int>(l.rect[2] * w), static_cast<int>(l.rect[3] * h));
    }
  }
  // A picture made only of missing files is no picture at all.
  bool anyShape = std::any_of(recipe.layers.begin(), recipe.layers.end(),
                              [](const Layer& l) { return l.file.empty(); });
  if (missing.size() - before == recipe.layers.size() && !anyShape) return nullptr;
  return out;
}

Surface Composer::Source(const Layer& l) {
  Surface src;
  if (l.crop) {
    // The part is copied straight from the file read, not from a copy of all of it.
    SDL_Surface* whole = Cached(l.file);
    auto [cx, cy, cw, ch] = *l.crop;
    if (whole) src = MakeSurface(cw, ch);
    if (src) {
      SDL_Rect r{cx, cy, cw, ch};
      SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(whole, &r, src.get(), nullptr);
    }
  } else {
    src = Load(l.file);
  }
  if (src && !l.team.empty()) teams_.Recolor(*src, l.team);
  return src;
}

void Composer::DrawLayer(SDL_Surface& dst, const Layer& l, bool pixelArt,
                         std::vector<std::string>& missing) {
  Surface src = Source(l);
  if (!src) {
    missing.push_back(l.file);
    return;
  }
  const Placement p = Place(l, dst, static_cast<float>(src->w) / src->h);
  // Scaled once to the size drawn, so each pixel after is a plain lookup. Pixel art stays
  // crisp when enlarged; painted art is scaled smoothly, or it turns blocky.
  int sw = std::max(1, static_cast<int>(std::lround(p.tileW))),
      sh = std::max(1, static_cast<int>(std::lround(p.tileH)));
  if (sw != src->w || sh != src->h) src = ScaleSurface(*src, sw, sh, pixelArt);
  Recolour(*src, l);
  if (!l.mask && !l.shadow && l.blend != Blend::Multiply)
    Blit(dst, *src, l, p);
  else
    Sampled(dst, *src, l, p);
}

}  // namespace frontend
