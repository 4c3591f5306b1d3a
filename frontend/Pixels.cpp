#include "frontend/Pixels.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace frontend {
namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Unpack(std::uint32_t p) {
  return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f,
          ((p >> 24) & 255) / 255.0f};
}
std::uint32_t Pack(Rgba c) {
  auto q = [](float v) { return static_cast<std::uint32_t>(engine::Clamp01(v) * 255 + 0.5f); };
  return (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}
std::uint32_t* Row(SDL_Surface& s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
}
const std::uint32_t* Row(const SDL_Surface& s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                y * s.pitch);
}

enum class Blend { Alpha, Add, Multiply };
Blend BlendOf(const std::string& name) {
  return name == "add" ? Blend::Add : name == "multiply" ? Blend::Multiply : Blend::Alpha;
}

// Source-over, additive or multiplicative blending of a straight-alpha colour.
void BlendInto(std::uint32_t& dst, Rgba s, Blend mode) {
  if (s.a <= 0) return;
  if (mode == Blend::Alpha && s.a >= 1) {
    dst = Pack(s);
    return;
  }
  Rgba d = Unpack(dst);
  if (mode == Blend::Add) {
    d.r += s.r * s.a;
    d.g += s.g * s.a;
    d.b += s.b * s.a;
    d.a = std::max(d.a, s.a);
  } else if (mode == Blend::Multiply) {
    d.r *= 1 - s.a + s.r * s.a;
    d.g *= 1 - s.a + s.g * s.a;
    d.b *= 1 - s.a + s.b * s.a;
  } else {
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return;
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
  }
  dst = Pack(d);
}

Rgba Sample(const SDL_Surface& s, float u, float v, bool nearest) {
  if (nearest) {
    int x = std::clamp(static_cast<int>(u * s.w), 0, s.w - 1);
    int y = std::clamp(static_cast<int>(v * s.h), 0, s.h - 1);
    return Unpack(Row(s, y)[x]);
  }
  float fx = u * s.w - 0.5f, fy = v * s.h - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  auto at = [&](int x, int y) {
    return Unpack(Row(s, std::clamp(y, 0, s.h - 1))[std::clamp(x, 0, s.w - 1)]);
  };
  Rgba c[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
  float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
  // Weight colours by alpha so transparent neighbours do not darken edges.
  Rgba out;
  for (int i = 0; i < 4; ++i) {
    float wa = w[i] * c[i].a;
    out.r += c[i].r * wa;
    out.g += c[i].g * wa;
    out.b += c[i].b * wa;
    out.a += wa;
  }
  if (out.a > 1e-6f) {
    out.r /= out.a;
    out.g /= out.a;
    out.b /= out.a;
  }
  return out;
}

Rgba FromColor(engine::Color c) {
  return {c.r, c.g, c.b, c.a};
}
Rgba Mix(Rgba a, Rgba b, float t) {
  t = engine::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Rgba Scale(Rgba c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Signed distance (in units of the half size) to a flat-topped hexagon filling [-1, 1]^2.
float HexDistance(float u, float v) {
  float au = std::fabs(u), av = std::fabs(v);
  return std::max(av - 1.0f, (2.0f * au + av - 2.0f) / 2.2360680f);
}
float RoundRectDistance(float px, float py, float hw, float hh, float r) {
  float qx = std::fabs(px) - hw + r, qy = std::fabs(py) - hh + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
using Point = std::pair<float, float>;

// Signed distance to a closed polygon (any winding, inside by the even-odd rule).
template <class VertexAt>
float PolygonDistance(float u, float v, int n, VertexAt vertex) {
  float best = 1e9f;
  bool inside = false;
  for (int k = 0; k < n; ++k) {
    auto [ax, ay] = vertex(k);
    auto [bx, by] = vertex((k + 1) % n);
    float ex = bx - ax, ey = by - ay, wx = u - ax, wy = v - ay;
    float t = engine::Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    float dx = wx - ex * t, dy = wy - ey * t;
    best = std::min(best, dx * dx + dy * dy);
    if ((ay > v) != (by > v) && u < ax + (v - ay) * ex / ey) inside = !inside;
  }
  return inside ? -std::sqrt(best) : std::sqrt(best);
}

// Signed distance to a star of `points` tips (radius 1) and inner corners at `inner`.
float StarDistance(float u, float v, int points, float inner) {
  int n = std::max(3, points) * 2;
  return PolygonDistance(u, v, n, [&](int k) {
    float r = k % 2 ? inner : 1.0f, a = 1.5707963f + k * 3.14159265f / (n / 2);
    return Point{r * std::cos(a), r * std::sin(a)};
  });
}

float BoxDistance(float u, float v, float cu, float cv, float hw, float hh) {
  float qx = std::fabs(u - cu) - hw, qy = std::fabs(v - cv) - hh;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
}
float CircleDistance(float u, float v, float cu, float cv, float r) {
  return std::hypot(u - cu, v - cv) - r;
}

// The tile symbols: filled where the distance is below 0, holes (eyes, gaps) drawn in the
// outline's colour, so each reads by its outline alone in grey.
struct Symbol {
  float body, hole;
};

Symbol BoltSymbol(float u, float v) {
  static const Point kBolt[] = {{0.12f, 1.0f},   {0.62f, 1.0f},   {0.22f, 0.22f}, {0.58f, 0.22f},
                                {-0.34f, -1.0f}, {-0.06f, -0.1f}, {-0.46f, -0.1f}};
  return {PolygonDistance(u, v, 7, [](int k) { return kBolt[k]; }), 1e9f};
}

Symbol SwordSymbol(float u, float v) {
  // Pointing up and to the right, as if raised to strike.
  float c = 0.70710678f, a = (u + v) * c, b = (v - u) * c;  // b runs along the blade
  float blade = BoxDistance(a, b, 0, 0.2f, 0.17f, 0.5f);
  float tip = PolygonDistance(a, b, 3, [](int k) {
    static const Point kTip[] = {{-0.17f, 0.69f}, {0.17f, 0.69f}, {0, 1.04f}};
    return kTip[k];
  });
  float guard = BoxDistance(a, b, 0, -0.38f, 0.46f, 0.1f);
  float grip = BoxDistance(a, b, 0, -0.62f, 0.09f, 0.16f);
  float pommel = CircleDistance(a, b, 0, -0.85f, 0.15f);
  float body = std::min({blade, tip, guard, grip, pommel});
  float fuller = BoxDistance(a, b, 0, 0.2f, 0.03f, 0.4f);  // the groove down the blade
  return {body, fuller};
}

Symbol SkullSymbol(float u, float v) {
  float cranium = CircleDistance(u, v, 0, 0.2f, 0.66f);
  float jaw = BoxDistance(u, v, 0, -0.5f, 0.34f, 0.26f) - 0.08f;
  float eyes = std::min(CircleDistance(u, v, -0.26f, 0.08f, 0.19f),
                        CircleDistance(u, v, 0.26f, 0.08f, 0.19f));
  float nose = PolygonDistance(u, v, 3, [](int k) {
    static const Point kNose[] = {{0, -0.08f}, {0.1f, -0.3f}, {-0.1f, -0.3f}};
    return kNose[k];
  });
  float teeth = 1e9f;
  for (float x : {-0.18f, 0.0f, 0.18f})
    teeth = std::min(teeth, BoxDistance(u, v, x, -0.62f, 0.022f, 0.14f));
  return {std::min(cranium, jaw), std::min({eyes, nose, teeth})};
}

using ShadeFn = std::function<Rgba(float u, float v, float px)>;

// Runs fn over every pixel of the rectangle with u, v in [-1, 1] (v up) and the size of one
// pixel in those units, blending the result.
void ForEachPixel(SDL_Surface& dst, int x, int y, int w, int h, Blend blend, const ShadeFn& fn) {
  if (w <= 0 || h <= 0) return;
  float px = 2.0f / std::min(w, h);
  for (int j = std::max(0, y); j < std::min(dst.h, y + h); ++j) {
    std::uint32_t* row = Row(dst, j);
    float v = 1 - 2 * (j - y + 0.5f) / h;
    for (int i = std::max(0, x); i < std::min(dst.w, x + w); ++i) {
      float u = 2 * (i - x + 0.5f) / w - 1;
      BlendInto(row[i], fn(u, v, px), blend);
    }
  }
}

float Coverage(float d, float px) {
  return engine::Clamp01(0.5f - d / px);
}

}  // namespace

Surface MakeSurface(int w, int h) {
  // The library clears a new surface's pixels itself.
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                                SDL_PIXELFORMAT_ARGB8888));
}

Surface LoadSurface(const std::string& path) {
  Surface raw(IMG_Load(path.c_str()));
  if (!raw) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

static bool Opaque(const SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    const std::uint32_t* row = Row(s, y);
    for (int x = 0; x < s.w; ++x)
      if ((row[x] >> 24) != 255) return false;
  }
  return true;
}

void MirrorSurface(SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    std::uint32_t* row = Row(s, y);
    std::reverse(row, row + s.w);
  }
}

Surface ScaleSurface(const SDL_Surface& src, int w, int h, bool nearest) {
  Surface out = MakeSurface(w, h);
  if (!out) return out;
  // The library's stretch is much faster; its linear filter only suits pictures without holes.
  auto* from = const_cast<SDL_Surface*>(&src);
  if (nearest && SDL_SoftStretch(from, nullptr, out.get(), nullptr) == 0) return out;
  if (!nearest && Opaque(src) && SDL_SoftStretchLinear(from, nullptr, out.get(), nullptr) == 0)
    return out;
  for (int j = 0; j < h; ++j) {
    std::uint32_t* row = Row(*out, j);
    float v = (j + 0.5f) / h;
    for (int i = 0; i < w; ++i)
      row[i] = Pack(Sample(src, (i + 0.5f) / w, v, nearest));
  }
  return out;
}

std::uint32_t RecolorKey(std::uint32_t key, std::uint32_t reference, std::uint32_t mid,
                         std::uint32_t max, std::uint32_t min) {
  auto lum = [](std::uint32_t c) {
    return (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3.0f;
  };
  auto lerp = [](std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      float ca = (a >> shift) & 255, cb = (b >> shift) & 255;
      out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
  };
  float k = lum(key), ref = lum(reference);
  if (k <= ref) return lerp(min, mid, ref > 0 ? k / ref : 1);
  return lerp(mid, max, (k - ref) / std::max(1.0f, 255 - ref));
}

bool TeamColors::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string line, id;
  auto hexList = [](const std::string& s) {
    std::vector<std::uint32_t> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ','))
      out.push_back(static_cast<std::uint32_t>(std::strtoul(item.c_str(), nullptr, 16)));
    return out;
  };
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.rfind("magenta=", 0) == 0) keys_ = hexList(line.substr(8));
    if (line.rfind("id=", 0) == 0) id = line.substr(3);
    if (line.rfind("rgb=", 0) == 0 && !id.empty()) {
      auto v = hexList(line.substr(4));
      if (v.size() >= 3) ranges_[id] = {v[0], v[1], v[2]};
    }
  }
  return !keys_.empty();
}

bool TeamColors::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str());
}

void TeamColors::Recolor(SDL_Surface& s, const std::string& team) const {
  auto it = ranges_.find(team);
  if (it == ranges_.end() || keys_.empty()) return;
  // The purest key is the reference shade that maps to the team's average colour.
  constexpr std::uint32_t kReference = 0xEC008C;
  std::map<std::uint32_t, std::uint32_t> map;
  for (std::uint32_t k : keys_)
    map[k] = RecolorKey(k, kReference, it->second.mid, it->second.max, it->second.min);
  for (int y = 0; y < s.h; ++y) {
    std::uint32_t* row = Row(s, y);
    for (int x = 0; x < s.w; ++x) {
      auto m = map.find(row[x] & 0xFFFFFF);
      if (m != map.end()) row[x] = (row[x] & 0xFF000000u) | m->second;
    }
  }
}

// HEXFRAY_FILE_TRACE names a file that gets each art file read, one a line: the web build
// bundles what the first screens read before everything else.
static void TraceRead(const std::string& file) {
  static const char* trace = std::getenv("HEXFRAY_FILE_TRACE");
  if (!trace || !*trace) return;
  std::ofstream(trace, std::ios::app) << file << "\n";
}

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

void Composer::DrawLayer(SDL_Surface& dst, const Layer& l, bool pixelArt,
                         std::vector<std::string>& missing) {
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
  if (!src) {
    missing.push_back(l.file);
    return;
  }
  if (!l.team.empty()) teams_.Recolor(*src, l.team);

  float rx = l.rect[0] * dst.w, ry = l.rect[1] * dst.h, rw = l.rect[2] * dst.w,
        rh = l.rect[3] * dst.h;
  float tw = rw, th = rh;
  float aspect = static_cast<float>(src->w) / src->h;
  if (l.fit == "contain") {
    tw = std::min(rw, rh * aspect);
    th = tw / aspect;
  } else if (l.fit == "cover") {
    tw = std::max(rw, rh * aspect);
    th = tw / aspect;
  }
  float ox = rx + (rw - tw) / 2, oy = ry + (rh - th) / 2;
  // Pixel art stays crisp when enlarged; painted art is scaled smoothly, or it turns blocky.
  bool nearest = pixelArt;
  float tileH = l.tile > 0 ? l.tile : th, tileW = l.tile > 0 ? l.tile * aspect : tw;
  if (l.tile > 0) {
    ox = rx;
    oy = ry;
  }
  // Scale once to the size drawn, so each pixel below is a plain lookup.
  int sw = std::max(1, static_cast<int>(std::lround(tileW))),
      sh = std::max(1, static_cast<int>(std::lround(tileH)));
  if (sw != src->w || sh != src->h) src = ScaleSurface(*src, sw, sh, nearest);
  nearest = true;
  // Colour changes are made once on the scaled source, in whole numbers; plain layers are then
  // blitted.
  if (l.tint != engine::Color::White() || l.desaturate > 0) {
    auto k = [](float v) { return static_cast<int>(engine::Clamp01(v) * 256); };
    int tr = k(l.tint.r), tg = k(l.tint.g), tb = k(l.tint.b), keep = 256 - k(l.desaturate);
    for (int y = 0; y < src->h; ++y) {
      std::uint32_t* row = Row(*src, y);
      for (int x = 0; x < src->w; ++x) {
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
  bool plain = l.mask.empty() && !l.shadow && l.blend != "multiply";
  if (plain) {
    SDL_Rect clip{static_cast<int>(rx), static_cast<int>(ry), static_cast<int>(std::ceil(rw)),
                  static_cast<int>(std::ceil(rh))};
    SDL_SetClipRect(&dst, &clip);
    // An opaque layer at full strength (a backdrop's photograph) is copied, not blended.
    bool copied = l.blend != "add" && l.tint.a >= 1 && Opaque(*src);
    SDL_SetSurfaceBlendMode(src.get(), copied             ? SDL_BLENDMODE_NONE
                                       : l.blend == "add" ? SDL_BLENDMODE_ADD
                                                          : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(src.get(), static_cast<Uint8>(engine::Clamp01(l.tint.a) * 255 + 0.5f));
    float stepX = l.tile > 0 ? static_cast<float>(sw) : rw + 1,
          stepY = l.tile > 0 ? static_cast<float>(sh) : rh + 1;
    if (l.tileHex) stepX = sw * 0.75f;  // flat-topped hexagons: odd columns half a row down
    int column = 0;
    for (float x = ox - (l.tileHex ? sw / 2.0f : 0); x < (l.tile > 0 ? rx + rw : ox + 1);
         x += stepX, ++column) {
      float shift = l.tileHex && column % 2 ? sh / 2.0f : 0;
      for (float y = oy - shift; y < (l.tile > 0 ? ry + rh : oy + 1); y += stepY) {
        SDL_Rect to{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), sw, sh};
        SDL_BlitSurface(src.get(), nullptr, &dst, &to);
      }
    }
    SDL_SetClipRect(&dst, nullptr);
    return;
  }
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
  Blend blend = BlendOf(l.blend);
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
        if (u < 0 || u > 1) continue;
        if (l.mask == "circle") {
          float du = u - 0.5f, dv = v - 0.5f;
          if (du * du + dv * dv > 0.25f) continue;
        } else if (l.mask == "hex" && HexDistance(u * 2 - 1, v * 2 - 1) > 0) {
          continue;
        }
        Rgba c = Sample(*src, u, v, nearest);
        c.a *= tint.a;
        if (pass == 0) c = {0, 0, 0, c.a * 0.45f};
        BlendInto(row[i], c, blend);
      }
    }
  }
}

void DrawShape(SDL_Surface& dst, const Layer& l, int x, int y, int w, int h) {
  Rgba c1 = FromColor(l.color), c2 = FromColor(l.color2);
  Rgba tint = FromColor(l.tint);
  c1 = {c1.r * tint.r, c1.g * tint.g, c1.b * tint.b, c1.a * tint.a};
  const std::string& s = l.shape;
  float edge = l.width * 2;
  ShadeFn fn;
  if (s == "hex") {
    // A raised hexagon: light from the top left, a bevel, and a darker rim.
    fn = [=](float u, float v, float px) {
      float d = HexDistance(u, v);
      float cov = Coverage(d, px);
      if (cov <= 0) return Rgba{};
      Rgba base = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.6f), (1 - v) * 0.5f);
      float inner = -d;
      if (inner < edge) {
        float light = (-u * 0.5f + v) * 0.7f;  // bevel faces toward the light are brighter
        base = Mix(base, light > 0 ? Rgba{1, 1, 1, base.a} : Rgba{0, 0, 0, base.a},
                   std::fabs(light) * 0.55f);
      }
      if (inner < px * 1.5f) base = Scale(base, 0.55f);
      // Soft gloss on the upper half.
      float gloss = engine::Clamp01((v - 0.15f) * 1.6f) * 0.18f * (inner > edge ? 1.0f : 0.0f);
      base = Mix(base, Rgba{1, 1, 1, base.a}, gloss);
      base.a *= cov;
      return base;
    };
  } else if (s == "disc" || s == "gem") {
    bool gem = s == "gem";
    fn = [=](float u, float v, float px) {
      float r = std::sqrt(u * u + v * v);
      float cov = Coverage(r - 1, px);
      if (cov <= 0) return Rgba{};
      Rgba base = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.45f), r * r);
      if (gem) {
        float hu = u + 0.25f, hv = v - 0.45f;
        float hl = engine::Clamp01(1 - std::sqrt(hu * hu * 1.2f + hv * hv * 4.0f) / 0.55f);
        base = Mix(base, Rgba{1, 1, 1, base.a}, hl * 0.55f);
        if (r > 1 - edge) base = Scale(base, 0.7f);
      }
      base.a *= cov;
      return base;
    };
  } else if (s == "ring") {
    fn = [=](float u, float v, float px) {
      float r = std::sqrt(u * u + v * v);
      float d = std::fabs(r - (1 - edge / 2)) - edge / 2;
      Rgba c = Mix(c1, c2.a > 0 ? c2 : c1, (1 - v) / 2);
      c.a *= Coverage(d, px);
      return c;
    };
  } else if (s == "rect" || s == "roundrect" || s == "panel") {
    float aspect = static_cast<float>(w) / std::max(1, h);
    float radius = s == "rect" ? 0.0f : std::min(0.35f, l.width * 2.5f);
    bool panel = s == "panel";
    fn = [=](float u, float v, float px) {
      // Work in units where the short side spans [-1, 1].
      float hw = aspect >= 1 ? aspect : 1, hh = aspect >= 1 ? 1 : 1 / aspect;
      float pu = u * hw, pv = v * hh;
      float d = RoundRectDistance(pu, pv, hw, hh, radius);
      float cov = Coverage(d, px);
      if (cov <= 0) return Rgba{};
      Rgba c = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.7f), (1 - v) / 2);
      if (panel || s == "roundrect") {
        float inner = -d;
        if (inner < edge * 0.5f)
          c = Scale(c, 0.55f);  // dark rim
        else if (inner < edge * 0.8f)
          c = Mix(c, Rgba{1, 1, 1, c.a}, 0.25f);  // light bevel
        if (!panel && v > 0.2f && inner > edge * 0.8f) c = Mix(c, Rgba{1, 1, 1, c.a}, 0.12f);
      }
      c.a *= cov;
      return c;
    };
  } else if (s == "gradient") {
    // One colour per row: blended with whole numbers, the cheapest way across a backdrop.
    for (int j = std::max(0, y); j < std::min(dst.h, y + h); ++j) {
      Rgba c = Mix(c1, c2, (j - y + 0.5f) / h);
      auto a = static_cast<std::uint32_t>(engine::Clamp01(c.a) * 256);
      if (a == 0) continue;
      std::uint32_t sr = static_cast<std::uint32_t>(engine::Clamp01(c.r) * 255) * a,
                    sg = static_cast<std::uint32_t>(engine::Clamp01(c.g) * 255) * a,
                    sb = static_cast<std::uint32_t>(engine::Clamp01(c.b) * 255) * a;
      std::uint32_t* row = Row(dst, j);
      bool add = BlendOf(l.blend) == Blend::Add;
      for (int i = std::max(0, x); i < std::min(dst.w, x + w); ++i) {
        std::uint32_t d = row[i];
        std::uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
        if (add) {
          dr = std::min(255u, dr + (sr >> 8));
          dg = std::min(255u, dg + (sg >> 8));
          db = std::min(255u, db + (sb >> 8));
        } else {
          dr = (sr + dr * (256 - a)) >> 8;
          dg = (sg + dg * (256 - a)) >> 8;
          db = (sb + db * (256 - a)) >> 8;
          da = std::min(255u, (255 * a + da * (256 - a)) >> 8);
        }
        row[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
      }
    }
    return;
  } else if (s == "radial" || s == "glow") {
    fn = [=](float u, float v, float) {
      float r = std::sqrt(u * u + v * v);
      if (r >= 1) return Rgba{};
      Rgba c = Mix(c1, c2, r);
      c.a *= (1 - r) * (1 - r);
      return c;
    };
  } else if (s == "vignette") {
    fn = [=](float u, float v, float) {
      float r = std::sqrt(u * u * 0.8f + v * v * 0.6f);
      Rgba c = c1;
      c.a *= engine::Clamp01((r - 0.55f) / 0.6f);
      return c;
    };
  } else if (s == "star") {
    fn = [=](float u, float v, float px) {
      float d = StarDistance(u, v, l.points, l.inner);
      float cov = Coverage(d, px * 1.0f);
      if (cov <= 0) return Rgba{};
      Rgba c = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.6f), (1 - v) / 2);
      if (d > -edge * 0.6f) c = Scale(c, 0.6f);
      c.a *= cov;
      return c;
    };
  } else if (s == "plus") {
    fn = [=](float u, float v, float px) {
      float d = std::min(std::max(std::fabs(u) - 0.22f, std::fabs(v) - 0.8f),
                         std::max(std::fabs(v) - 0.22f, std::fabs(u) - 0.8f));
      Rgba c = Mix(c1, c2.a > 0 ? c2 : c1, (1 - v) / 2);
      c.a *= Coverage(d, px);
      return c;
    };
  } else if (s == "arrows") {
    // Four arrowheads pointing out: the row and column a direction bomb clears.
    fn = [=](float u, float v, float px) {
      float best = 1e9f;
      for (int k = 0; k < 4; ++k) {
        float a = k * 1.5707963f, cu = std::cos(a), su = std::sin(a);
        float lu = u * cu + v * su, lv = -u * su + v * cu;  // along, across
        float shaft = std::max(std::fabs(lv) - 0.09f, std::max(0.15f - lu, lu - 0.65f));
        float head = std::max(lu - 0.98f, std::fabs(lv) - (0.98f - lu) * 0.8f);
        head = std::max(head, 0.6f - lu);
        best = std::min(best, std::min(shaft, head));
      }
      Rgba c = c1;
      c.a *= Coverage(best, px);
      return c;
    };
  } else if (s == "border") {
    // The rim of a rounded rectangle: a frame around a panel.
    float aspect = static_cast<float>(w) / std::max(1, h);
    fn = [=](float u, float v, float px) {
      float hw = aspect >= 1 ? aspect : 1, hh = aspect >= 1 ? 1 : 1 / aspect;
      float d = RoundRectDistance(u * hw, v * hh, hw, hh, std::min(0.35f, l.width * 2.5f));
      float ring = std::fabs(d + edge / 2) - edge / 2;
      Rgba c = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.6f), (1 - v) / 2);
      float t = engine::Clamp01(-(d + edge / 2) / edge * 2 + 0.5f);  // lighter on the inner half
      c = Mix(c, Rgba{1, 1, 1, c.a}, 0.25f * t);
      c.a *= Coverage(ring, px);
      return c;
    };
  } else if (s == "bulb") {
    // A light bulb: the hint's sign.
    fn = [=](float u, float v, float px) {
      float glass = std::sqrt(u * u + (v - 0.22f) * (v - 0.22f)) - 0.58f;
      float neck = std::max(std::fabs(u) - 0.26f, std::max(v - 0.0f, -0.55f - v));
      float base = std::max(std::fabs(u) - 0.2f, std::max(v + 0.52f, -0.78f - v));
      Rgba c{};
      float g = std::min(glass, neck);
      if (Coverage(g, px) > 0) {
        c = Mix(c1, Rgba{1, 1, 1, c1.a}, engine::Clamp01(0.6f - std::hypot(u + 0.2f, v - 0.4f)));
        c.a *= Coverage(g, px);
      } else if (Coverage(base, px) > 0) {
        c = c2.a > 0 ? c2 : Rgba{0.45f, 0.45f, 0.5f, 1};
        if (std::fmod(v + 2, 0.12f) < 0.04f) c = Scale(c, 0.7f);  // the screw thread
        c.a *= Coverage(base, px);
      }
      return c;
    };
  } else if (s == "bars") {
    // The pause sign.
    fn = [=](float u, float v, float px) {
      float d = std::max(std::fabs(std::fabs(u) - 0.35f) - 0.16f, std::fabs(v) - 0.6f);
      Rgba c = c1;
      c.a *= Coverage(d, px);
      return c;
    };
  } else if (s == "bolt" || s == "sword" || s == "skull") {
    Symbol (*symbol)(float, float) = s == "bolt"    ? BoltSymbol
                                     : s == "sword" ? SwordSymbol
                                                    : SkullSymbol;
    Rgba outline = c2.a > 0 ? c2 : Rgba{0.08f, 0.06f, 0.05f, c1.a};
    float thick = l.width > 0 ? l.width : 0.1f;
    fn = [=](float u, float v, float px) {
      // The symbol is drawn inside its outline, so the outline never leaves the rectangle.
      float k = 1 + thick;
      Symbol sym = symbol(u * k, v * k);
      float body = sym.body / k, hole = sym.hole / k;
      float outer = Coverage(body - thick, px);
      if (outer <= 0) return Rgba{};
      float fill = Coverage(body, px) * (1 - Coverage(hole, px));
      // A little light from the top keeps the fill from looking flat.
      Rgba face = Mix(c1, Scale(c1, 0.78f), (1 - v) * 0.5f);
      Rgba c = Mix(outline, face, fill);
      c.a = outer * c1.a;
      return c;
    };
  } else if (s == "cross") {
    fn = [=](float u, float v, float px) {
      float a = std::fabs(u - v) / 1.4142f, b = std::fabs(u + v) / 1.4142f;
      float d = std::max(std::min(a, b) - 0.08f, std::max(std::fabs(u), std::fabs(v)) - 0.8f);
      Rgba c = c1;
      c.a *= Coverage(d, px);
      return c;
    };
  } else {
    fn = [=](float, float, float) { return c1; };
  }
  ForEachPixel(dst, x, y, w, h, BlendOf(l.blend), fn);
}

Surface PlaceholderSurface(int w, int h, const std::string& id) {
  // A colour of its own per id, so two missing pictures are told apart.
  std::uint32_t hash = 2166136261u;
  for (char ch : id)
    hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  Layer card;
  card.shape = "roundrect";
  card.color = {0.35f + (hash & 63) / 160.0f, 0.3f + ((hash >> 6) & 63) / 160.0f,
                0.35f + ((hash >> 12) & 63) / 160.0f, 0.9f};
  card.width = 0.06f;
  Surface s = MakeSurface(w, h);
  if (!s) return s;
  DrawShape(*s, card, 0, 0, w, h);
  Layer cross;
  cross.shape = "cross";
  cross.color = {1, 1, 1, 0.35f};
  DrawShape(*s, cross, w / 4, h / 4, w / 2, h / 2);
  return s;
}

}  // namespace frontend
