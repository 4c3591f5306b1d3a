#include "frontend/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

#include "frontend/PixelOps.h"

namespace frontend {
namespace {

using namespace pixels;

// Measures against a box shrunk by r, then takes r off the result, which rounds the corners. With
// hw 2, hh 1 and r 0.35, the point (2, 0) gives qx 0.35 and qy -0.65, so the distance is 0.35 -
// 0.35 = 0, right on the side; the square corner (2, 1) gives about 0.145, outside.
float RoundRectDistance(float px, float py, float hw, float hh, float r) {
  float qx = std::fabs(px) - hw + r, qy = std::fabs(py) - hh + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
using Point = std::pair<float, float>;

// Signed distance to a closed polygon (any winding, inside by the even-odd rule).
template <class VertexAt>
float PolygonDistance(float u, float v, int n, VertexAt vertex) {
  // Kept as a squared distance, so one square root at the end serves all the edges.
  float best = 1e9f;
  bool inside = false;
  for (int k = 0; k < n; ++k) {
    auto [ax, ay] = vertex(k);
    auto [bx, by] = vertex((k + 1) % n);
    float ex = bx - ax, ey = by - ay, wx = u - ax, wy = v - ay;
    // The nearest point of the edge, held between its two ends. Neighbouring vertices must differ,
    // as the squared edge length is the divisor.
    float t = engine::Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    float dx = wx - ex * t, dy = wy - ey * t;
    best = std::min(best, dx * dx + dy * dy);
    // Counts the edges crossed by a ray going right from the point. The two strict comparisons
    // give a vertex shared by two edges to one side alone, so it isn't counted twice, and they
    // skip level edges, so ey is never zero in the division.
    if ((ay > v) != (by > v) && u < ax + (v - ay) * ex / ey) inside = !inside;
  }
  return inside ? -std::sqrt(best) : std::sqrt(best);
}

// Signed distance to a star of `points` tips (radius 1) and inner corners at `inner`.
float StarDistance(float u, float v, int points, float inner) {
  // Tips and inner corners alternate, starting with a tip straight up. Five points make n = 10
  // vertices, one every 36 degrees; fewer than three points are drawn as three.
  int n = std::max(3, points) * 2;
  return PolygonDistance(u, v, n, [&](int k) {
    float r = k % 2 ? inner : 1.0f, a = 1.5707963f + k * 3.14159265f / (n / 2);
    return Point{r * std::cos(a), r * std::sin(a)};
  });
}

// Outside, the straight distance to the box centred on (cu, cv); inside, minus the distance to the
// nearest side. hw and hh are half sizes.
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
  // Signed distances in the symbol's own units; Symbolic subtracts the hole from the body. A
  // symbol without holes sets hole to 1e9, far enough that its coverage is 0.
  float body, hole;
};

Symbol BoltSymbol(float u, float v) {
  static const Point kBolt[] = {{0.12f, 1.0f},   {0.62f, 1.0f},   {0.22f, 0.22f}, {0.58f, 0.22f},
                                {-0.34f, -1.0f}, {-0.06f, -0.1f}, {-0.46f, -0.1f}};
  // The count passed must match the table's length, since PolygonDistance wraps around at n.
  return {PolygonDistance(u, v, 7, [](int k) { return kBolt[k]; }), 1e9f};
}

Symbol SwordSymbol(float u, float v) {
  // Pointing up and to the right, as if raised to strike.
  float c = 0.70710678f, a = (u + v) * c, b = (v - u) * c;  // b runs along the blade
  // The parts overlap along b so that no seam shows between them: the blade runs from -0.3 to 0.7,
  // the tip starts at 0.69, the guard reaches up to -0.28, and the grip spans -0.78 to -0.46,
  // inside guard and pommel at its ends.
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
  // Taking 0.08 off the distance grows the box by that much on each side and rounds its corners.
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
  // Measured along the shorter side: a 64 by 32 rectangle gives 2 / 32 = 0.0625. Shapes use it as
  // the width of their soft edge.
  float px = 2.0f / std::min(w, h);
  // The loops are clipped to the surface, but u and v are still counted from the unclipped x and
  // y, so a shape partly off the surface keeps its place and size. Sampling at pixel centres puts
  // the first of four rows at v = 0.75 and the last at -0.75.
  for (int j = std::max(0, y); j < std::min(dst.h, y + h); ++j) {
    std::uint32_t* row = Row(dst, j);
    float v = 1 - 2 * (j - y + 0.5f) / h;
    for (int i = std::max(0, x); i < std::min(dst.w, x + w); ++i) {
      float u = 2 * (i - x + 0.5f) / w - 1;
      BlendInto(row[i], fn(u, v, px), blend);
    }
  }
}

// A ramp one pixel wide centred on the edge: full at d = -px / 2, half at 0, none from px / 2
// outwards.
float Coverage(float d, float px) {
  return engine::Clamp01(0.5f - d / px);
}

// What a shape is drawn with: its colours (the fill already tinted), its edge (twice the
// layer's width), the layer for its own numbers (a star's points) and the rectangle's aspect.
struct Ink {
  // A c2 with zero alpha means "not given" to most makers, which then derive the second colour
  // from c1. Gradient, Radial and Glow take c2 as it is.
  Rgba c1, c2;
  float edge;
  const Layer& l;
  float aspect;
  Blend blend;
};

using Painter = void (*)(SDL_Surface& dst, const Ink& ink, const SDL_Rect& r);

// A shape drawn pixel by pixel through the shading its maker returns.
template <ShadeFn (*Make)(const Ink&)>
void Shaded(SDL_Surface& dst, const Ink& ink, const SDL_Rect& r) {
  // The maker is a template argument, so each shape gets a plain function that fits the Painter
  // pointer in the table.
  ForEachPixel(dst, r.x, r.y, r.w, r.h, ink.blend, Make(ink));
}

ShadeFn Hex(const Ink& ink) {
  // A raised hexagon: light from the top left, a bevel, and a darker rim.
  Rgba c1 = ink.c1, c2 = ink.c2;
  float edge = ink.edge;
  return [=](float u, float v, float px) {
    float d = HexDistance(u, v);
    float cov = Coverage(d, px);
    if (cov <= 0) return Rgba{};
    Rgba base = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.6f), (1 - v) * 0.5f);
    float inner = -d;
    if (inner < edge) {
      // The white or black mixed in carries base.a, so shading changes the colour alone and
      // coverage is applied once, at the end. At u = -0.5, v = 0.8 light is 0.735, which mixes in
      // about 40% white.
      float light = (-u * 0.5f + v) * 0.7f;  // bevel faces toward the light are brighter
      base = Mix(base, light > 0 ? Rgba{1, 1, 1, base.a} : Rgba{0, 0, 0, base.a},
                 std::fabs(light) * 0.55f);
    }
    // The rim is measured in pixels, not in the layer's width, so it stays about a pixel and a
    // half wide at any size.
    if (inner < px * 1.5f) base = Scale(base, 0.55f);
    // Soft gloss on the upper half.
    float gloss = engine::Clamp01((v - 0.15f) * 1.6f) * 0.18f * (inner > edge ? 1.0f : 0.0f);
    // The gloss starts at v = 0.15, reaches its full 18% at v = 0.775 and leaves out the bevel.
    base = Mix(base, Rgba{1, 1, 1, base.a}, gloss);
    base.a *= cov;
    return base;
  };
}

ShadeFn Round(const Ink& ink, bool gem) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  float edge = ink.edge;
  return [=](float u, float v, float px) {
    float r = std::sqrt(u * u + v * v);
    float cov = Coverage(r - 1, px);
    if (cov <= 0) return Rgba{};
    // Squaring r keeps the first colour wide in the middle: halfway out, only a quarter of the
    // second is mixed in.
    Rgba base = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.45f), r * r);
    if (gem) {
      float hu = u + 0.25f, hv = v - 0.45f;
      // A flattened highlight up and to the left, centred on (-0.25, 0.45). Weighting v more makes
      // it about 0.5 wide and 0.275 high each way from there.
      float hl = engine::Clamp01(1 - std::sqrt(hu * hu * 1.2f + hv * hv * 4.0f) / 0.55f);
      base = Mix(base, Rgba{1, 1, 1, base.a}, hl * 0.55f);
      if (r > 1 - edge) base = Scale(base, 0.7f);
    }
    base.a *= cov;
    return base;
  };
}
ShadeFn Disc(const Ink& ink) {
  return Round(ink, false);
}
ShadeFn Gem(const Ink& ink) {
  return Round(ink, true);
}

ShadeFn Ring(const Ink& ink) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  float edge = ink.edge;
  return [=](float u, float v, float px) {
    float r = std::sqrt(u * u + v * v);
    // The band lies wholly inside the unit circle: an edge of 0.2 puts its middle at r = 0.9 and
    // fills from 0.8 to 1.
    float d = std::fabs(r - (1 - edge / 2)) - edge / 2;
    Rgba c = Mix(c1, c2.a > 0 ? c2 : c1, (1 - v) / 2);
    c.a *= Coverage(d, px);
    return c;
  };
}

enum class Box { Plain, Rounded, Panel };
ShadeFn Boxed(const Ink& ink, Box box) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  float edge = ink.edge, aspect = ink.aspect;
  // The corner radius follows the layer's width up to a limit: 0.06 gives 0.15, and from 0.14 on
  // it stays at 0.35.
  float radius = box == Box::Plain ? 0.0f : std::min(0.35f, ink.l.width * 2.5f);
  bool panel = box == Box::Panel, rounded = box == Box::Rounded;
  return [=](float u, float v, float px) {
    // Work in units where the short side spans [-1, 1].
    float hw = aspect >= 1 ? aspect : 1, hh = aspect >= 1 ? 1 : 1 / aspect;
    // Stretching by the aspect keeps the corners round and the rim even. A 200 by 100 rectangle
    // has hw 2 and hh 1, a 100 by 200 one hw 1 and hh 2.
    float pu = u * hw, pv = v * hh;
    float d = RoundRectDistance(pu, pv, hw, hh, radius);
    float cov = Coverage(d, px);
    if (cov <= 0) return Rgba{};
    Rgba c = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.7f), (1 - v) / 2);
    if (panel || rounded) {
      float inner = -d;
      // Half the edge is the layer's own width. At width 0.06 the rim is dark to a depth of 0.06
      // and the light bevel goes on to 0.096.
      if (inner < edge * 0.5f)
        c = Scale(c, 0.55f);  // dark rim
      else if (inner < edge * 0.8f)
        c = Mix(c, Rgba{1, 1, 1, c.a}, 0.25f);  // light bevel
      // This faint sheen on the upper part is all that sets a rounded rectangle apart from a
      // panel.
      if (!panel && v > 0.2f && inner > edge * 0.8f) c = Mix(c, Rgba{1, 1, 1, c.a}, 0.12f);
    }
    c.a *= cov;
    return c;
  };
}
ShadeFn Rect(const Ink& ink) {
  return Boxed(ink, Box::Plain);
}
ShadeFn RoundRect(const Ink& ink) {
  return Boxed(ink, Box::Rounded);
}
ShadeFn Panel(const Ink& ink) {
  return Boxed(ink, Box::Panel);
}

// One colour per row: blended with whole numbers, the cheapest way across a backdrop.
void Gradient(SDL_Surface& dst, const Ink& ink, const SDL_Rect& area) {
  const int x = area.x, y = area.y, w = area.w, h = area.h;
  for (int j = std::max(0, y); j < std::min(dst.h, y + h); ++j) {
    Rgba c = Mix(ink.c1, ink.c2, (j - y + 0.5f) / h);
    // Alpha runs to 256, not 255, so that full alpha replaces the pixel exactly after the shift by
    // 8. White at half alpha has a = 128, and over a channel of 100 gives (32640 + 12800) >> 8 =
    // 177.
    auto a = static_cast<std::uint32_t>(engine::Clamp01(c.a) * 256);
    if (a == 0) continue;
    std::uint32_t sr = static_cast<std::uint32_t>(engine::Clamp01(c.r) * 255) * a,
                  sg = static_cast<std::uint32_t>(engine::Clamp01(c.g) * 255) * a,
                  sb = static_cast<std::uint32_t>(engine::Clamp01(c.b) * 255) * a;
    std::uint32_t* row = Row(dst, j);
    bool add = ink.blend == Blend::Add;
    for (int i = std::max(0, x); i < std::min(dst.w, x + w); ++i) {
      std::uint32_t d = row[i];
      std::uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
      // Adding stops at 255, so a channel can't spill into its neighbour, and leaves the pixel's
      // alpha alone. Any other blend is drawn as plain alpha over.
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
}

// Radial and glow: one colour fading out from the centre.
ShadeFn Radial(const Ink& ink) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  return [=](float u, float v, float) {
    float r = std::sqrt(u * u + v * v);
    if (r >= 1) return Rgba{};
    Rgba c = Mix(c1, c2, r);
    // The alpha falls to nothing at the rim, a quarter being left halfway out, so the edge needs
    // no coverage.
    c.a *= (1 - r) * (1 - r);
    return c;
  };
}

ShadeFn Vignette(const Ink& ink) {
  Rgba c1 = ink.c1;
  return [=](float u, float v, float) {
    float r = std::sqrt(u * u * 0.8f + v * v * 0.6f);
    Rgba c = c1;
    // Clear up to r = 0.55, then darker outwards. The weights make the sides stronger than the top
    // and bottom: about 0.57 of the alpha at the middle of a side, 0.37 at the middle of the top,
    // and all of it in the corners.
    c.a *= engine::Clamp01((r - 0.55f) / 0.6f);
    return c;
  };
}

ShadeFn Star(const Ink& ink) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  float edge = ink.edge, inner = ink.l.inner;
  int points = ink.l.points;
  return [=](float u, float v, float px) {
    float d = StarDistance(u, v, points, inner);
    float cov = Coverage(d, px * 1.0f);
    if (cov <= 0) return Rgba{};
    Rgba c = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.6f), (1 - v) / 2);
    // Darkens a band just inside the outline, 0.6 of the edge deep.
    if (d > -edge * 0.6f) c = Scale(c, 0.6f);
    c.a *= cov;
    return c;
  };
}

ShadeFn Plus(const Ink& ink) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  return [=](float u, float v, float px) {
    // Two crossed bars: max keeps what lies within both limits of a bar, min joins the bars.
    float d = std::min(std::max(std::fabs(u) - 0.22f, std::fabs(v) - 0.8f),
                       std::max(std::fabs(v) - 0.22f, std::fabs(u) - 0.8f));
    Rgba c = Mix(c1, c2.a > 0 ? c2 : c1, (1 - v) / 2);
    c.a *= Coverage(d, px);
    return c;
  };
}

// Four arrowheads pointing out: the row and column a direction bomb clears.
ShadeFn Arrows(const Ink& ink) {
  Rgba c1 = ink.c1;
  return [=](float u, float v, float px) {
    float best = 1e9f;
    for (int k = 0; k < 4; ++k) {
      // Turns the point by quarter turns and tests it against one arrow along +u. The shaft runs
      // from 0.15 to 0.65 and the head from 0.6, where it is 0.304 wide each way, to its point at
      // 0.98, so the two overlap and the centre stays open.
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
}

// The rim of a rounded rectangle: a frame around a panel.
ShadeFn Border(const Ink& ink) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  float edge = ink.edge, aspect = ink.aspect, width = ink.l.width;
  return [=](float u, float v, float px) {
    float hw = aspect >= 1 ? aspect : 1, hh = aspect >= 1 ? 1 : 1 / aspect;
    float d = RoundRectDistance(u * hw, v * hh, hw, hh, std::min(0.35f, width * 2.5f));
    // Folds the distance around the middle of the rim, which fills from the outer edge to one
    // edge's depth inside. The radius rule is the same as in Boxed, so a border and a panel of
    // equal size and width share their corners.
    float ring = std::fabs(d + edge / 2) - edge / 2;
    Rgba c = Mix(c1, c2.a > 0 ? c2 : Scale(c1, 0.6f), (1 - v) / 2);
    float t = engine::Clamp01(-(d + edge / 2) / edge * 2 + 0.5f);  // lighter on the inner half
    c = Mix(c, Rgba{1, 1, 1, c.a}, 0.25f * t);
    c.a *= Coverage(ring, px);
    return c;
  };
}

// A light bulb: the hint's sign.
ShadeFn Bulb(const Ink& ink) {
  Rgba c1 = ink.c1, c2 = ink.c2;
  return [=](float u, float v, float px) {
    float glass = std::sqrt(u * u + (v - 0.22f) * (v - 0.22f)) - 0.58f;
    float neck = std::max(std::fabs(u) - 0.26f, std::max(v - 0.0f, -0.55f - v));
    float base = std::max(std::fabs(u) - 0.2f, std::max(v + 0.52f, -0.78f - v));
    Rgba c{};
    float g = std::min(glass, neck);
    // The glass and neck are tested first, so they cover the top of the base where the two
    // overlap, between -0.55 and -0.52.
    if (Coverage(g, px) > 0) {
      c = Mix(c1, Rgba{1, 1, 1, c1.a}, engine::Clamp01(0.6f - std::hypot(u + 0.2f, v - 0.4f)));
      c.a *= Coverage(g, px);
    } else if (Coverage(base, px) > 0) {
      c = c2.a > 0 ? c2 : Rgba{0.45f, 0.45f, 0.5f, 1};
      // Adding 2 keeps the dividend positive, as fmod takes its sign; the dark lines would
      // otherwise shift.
      if (std::fmod(v + 2, 0.12f) < 0.04f) c = Scale(c, 0.7f);  // the screw thread
      c.a *= Coverage(base, px);
    }
    return c;
  };
}

// The pause sign.
ShadeFn Bars(const Ink& ink) {
  Rgba c1 = ink.c1;
  return [=](float u, float v, float px) {
    // Folding u twice makes both bars from one test: each spans 0.19 to 0.51 from the middle.
    float d = std::max(std::fabs(std::fabs(u) - 0.35f) - 0.16f, std::fabs(v) - 0.6f);
    Rgba c = c1;
    c.a *= Coverage(d, px);
    return c;
  };
}

// A tile symbol inside its outline.
ShadeFn Symbolic(const Ink& ink, Symbol (*symbol)(float, float)) {
  Rgba c1 = ink.c1;
  // The alpha of c2 only decides whether c2 is used: the result's alpha is set from c1 below.
  Rgba outline = ink.c2.a > 0 ? ink.c2 : Rgba{0.08f, 0.06f, 0.05f, c1.a};
  // Here the layer's width is used as it is, not doubled as in the edge, and 0 falls back to 0.1.
  float thick = ink.l.width > 0 ? ink.l.width : 0.1f;
  return [=](float u, float v, float px) {
    // The symbol is drawn inside its outline, so the outline never leaves the rectangle.
    float k = 1 + thick;
    Symbol sym = symbol(u * k, v * k);
    // Sampling at u * k shrinks the symbol, so its distances must be divided by k to be in the
    // rectangle's units again, the ones thick and px use. With thick 0.1, a point of the symbol at
    // 1 is drawn at about 0.91.
    float body = sym.body / k, hole = sym.hole / k;
    float outer = Coverage(body - thick, px);
    if (outer <= 0) return Rgba{};
    // Inside the outer edge, whatever isn't fill takes the outline's colour; that is how the holes
    // get theirs.
    float fill = Coverage(body, px) * (1 - Coverage(hole, px));
    // A little light from the top keeps the fill from looking flat.
    Rgba face = Mix(c1, Scale(c1, 0.78f), (1 - v) * 0.5f);
    Rgba c = Mix(outline, face, fill);
    c.a = outer * c1.a;
    return c;
  };
}
ShadeFn Bolt(const Ink& ink) {
  return Symbolic(ink, BoltSymbol);
}
ShadeFn Sword(const Ink& ink) {
  return Symbolic(ink, SwordSymbol);
}
ShadeFn Skull(const Ink& ink) {
  return Symbolic(ink, SkullSymbol);
}

ShadeFn Cross(const Ink& ink) {
  Rgba c1 = ink.c1;
  return [=](float u, float v, float px) {
    // Distances to the two diagonals. The nearer one gives strokes 0.08 wide each way, cut off by
    // a square reaching 0.8.
    float a = std::fabs(u - v) / 1.4142f, b = std::fabs(u + v) / 1.4142f;
    float d = std::max(std::min(a, b) - 0.08f, std::max(std::fabs(u), std::fabs(v)) - 0.8f);
    Rgba c = c1;
    c.a *= Coverage(d, px);
    return c;
  };
}

// The shape is there for the compile-time check below; drawing goes by the index alone.
struct ShapePainter {
  Shape shape;
  Painter paint;
};

// Every shape's painter, at the index of its value.
constexpr ShapePainter kPainters[] = {
    {Shape::Arrows, Shaded<Arrows>},
    {Shape::Bars, Shaded<Bars>},
    {Shape::Bolt, Shaded<Bolt>},
    {Shape::Border, Shaded<Border>},
    {Shape::Bulb, Shaded<Bulb>},
    {Shape::Cross, Shaded<Cross>},
    {Shape::Disc, Shaded<Disc>},
    {Shape::Gem, Shaded<Gem>},
    {Shape::Glow, Shaded<Radial>},
    {Shape::Gradient, Gradient},
    {Shape::Hex, Shaded<Hex>},
    {Shape::Panel, Shaded<Panel>},
    {Shape::Plus, Shaded<Plus>},
    {Shape::Radial, Shaded<Radial>},
    {Shape::Rect, Shaded<Rect>},
    {Shape::Ring, Shaded<Ring>},
    {Shape::RoundRect, Shaded<RoundRect>},
    {Shape::Skull, Shaded<Skull>},
    {Shape::Star, Shaded<Star>},
    {Shape::Sword, Shaded<Sword>},
    {Shape::Vignette, Shaded<Vignette>},
};

// DrawShape indexes the table without looking at the stored shape, so a new Shape value needs its
// row at the same position, or the build stops here.
constexpr bool EveryShapePaintedInOrder() {
  if (std::size(kPainters) != kShapeNames.Entries().size()) return false;
  for (std::size_t i = 0; i < std::size(kPainters); ++i)
    if (static_cast<std::size_t>(kPainters[i].shape) != i) return false;
  return true;
}
static_assert(EveryShapePaintedInOrder(), "a shape without its painter, or one out of order");

}  // namespace

void DrawShape(SDL_Surface& dst, const Layer& l, int x, int y, int w, int h) {
  if (!l.shape) return;
  Rgba c1 = FromColor(l.color), c2 = FromColor(l.color2);
  Rgba tint = FromColor(l.tint);
  // The tint multiplies the first colour only; the second is used untinted.
  c1 = {c1.r * tint.r, c1.g * tint.g, c1.b * tint.b, c1.a * tint.a};
  // The width is doubled because the coordinates run from -1 to 1, making a side 2 long: 0.06
  // becomes an edge of 0.12. The Ink refers to the layer, which must live until the painter
  // returns.
  const Ink ink{c1, c2, l.width * 2, l, static_cast<float>(w) / std::max(1, h), l.blend};
  kPainters[static_cast<std::size_t>(*l.shape)].paint(dst, ink, SDL_Rect{x, y, w, h});
}

// Returns the surface empty when it could not be made, so callers must test it.
Surface PlaceholderSurface(int w, int h, const std::string& id) {
  // A colour of its own per id, so two missing pictures are told apart.
  std::uint32_t hash = 2166136261u;
  // An FNV-1a hash, wrapping at 32 bits. The cast makes bytes above 127 hash alike whether char is
  // signed or not.
  for (char ch : id)
    hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  Layer card;
  card.shape = Shape::RoundRect;
  // Six bits of the hash go to each channel, adding at most 63 / 160, about 0.39, so the card is
  // never very dark or white. Two ids can still land on the same colour.
  card.color = {0.35f + (hash & 63) / 160.0f, 0.3f + ((hash >> 6) & 63) / 160.0f,
                0.35f + ((hash >> 12) & 63) / 160.0f, 0.9f};
  card.width = 0.06f;
  Surface s = MakeSurface(w, h);
  if (!s) return s;
  DrawShape(*s, card, 0, 0, w, h);
  Layer cross;
  cross.shape = Shape::Cross;
  cross.color = {1, 1, 1, 0.35f};
  // The cross takes the middle half: on a 100 by 60 card it is 50 by 30 at (25, 15). On a card one
  // pixel wide or high that half is 0, and ForEachPixel draws nothing.
  DrawShape(*s, cross, w / 4, h / 4, w / 2, h / 2);
  return s;
}

}  // namespace frontend
