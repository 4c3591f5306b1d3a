/*
 * Turns packed 32-bit pixels into float colours from 0 to 1 and back, with the sampling, blending
 * and mixing done in between. A caller walks a surface with Row, reads through Unpack or Sample
 * and writes through Pack or BlendInto. A surface must hold 32-bit pixels, as its format is not
 * checked here.
 */
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Math.h"
#include "frontend/ArtNames.h"

// The pixel arithmetic the composer and the shapes share, on 32-bit ARGB surfaces with
// straight alpha.
namespace frontend::pixels {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Unpack(std::uint32_t p) {
  return {((p >> 16) & 255) / 255.0f, ((p >> 8) & 255) / 255.0f, (p & 255) / 255.0f,
          ((p >> 24) & 255) / 255.0f};
}
inline std::uint32_t Pack(Rgba c) {
  // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Clamping first keeps a
  // sum above 1 from spilling into the next channel.
  auto q = [](float v) { return static_cast<std::uint32_t>(engine::Clamp01(v) * 255 + 0.5f); };
  return (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}
inline std::uint32_t* Row(SDL_Surface& s, int y) {
  // The pitch counts bytes and may include padding, so it is applied before the cast to pixels.
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch);
}
inline const std::uint32_t* Row(const SDL_Surface& s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) +
                                                y * s.pitch);
}

// Source-over, additive or multiplicative blending of a straight-alpha colour.
inline void BlendInto(std::uint32_t& dst, Rgba s, Blend mode) {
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
    // The source fades towards 1 as its alpha falls: 0.5 at alpha 0.5 multiplies by 0.75. The
    // alpha below stays as it was.
    d.r *= 1 - s.a + s.r * s.a;
    d.g *= 1 - s.a + s.g * s.a;
    d.b *= 1 - s.a + s.b * s.a;
  } else {
    float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return;
    // Dividing by the joint alpha brings the weighted sum back to straight alpha.
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
  }
  dst = Pack(d);
}

inline Rgba Sample(const SDL_Surface& s, float u, float v, bool nearest) {
  if (nearest) {
    int x = std::clamp(static_cast<int>(u * s.w), 0, s.w - 1);
    int y = std::clamp(static_cast<int>(v * s.h), 0, s.h - 1);
    return Unpack(Row(s, y)[x]);
  }
  // Pixel centres lie at half steps, so u = 0.5 / w lands exactly on pixel 0 with tx = 0.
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

inline Rgba FromColor(engine::Color c) {
  return {c.r, c.g, c.b, c.a};
}
inline Rgba Mix(Rgba a, Rgba b, float t) {
  t = engine::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
inline Rgba Scale(Rgba c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Signed distance (in units of the half size) to a flat-topped hexagon filling [-1, 1]^2.
inline float HexDistance(float u, float v) {
  // Negative inside, zero on the edge: the corner (0.5, 1) gives 1 + 1 - 2 = 0. The divisor is the
  // length of (2, 1), which makes the slanted side's value a true distance.
  float au = std::fabs(u), av = std::fabs(v);
  return std::max(av - 1.0f, (2.0f * au + av - 2.0f) / 2.2360680f);
}

// Whether every pixel of a 32-bit surface is opaque.
inline bool Opaque(const SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    const std::uint32_t* row = Row(s, y);
    for (int x = 0; x < s.w; ++x)
      if ((row[x] >> 24) != 255) return false;
  }
  return true;
}

}  // namespace frontend::pixels
