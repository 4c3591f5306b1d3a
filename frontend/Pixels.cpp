/*
 * Keeps its new, loaded and scaled surfaces in one format, ARGB8888, so that the shared pixel
 * helpers can read a pixel as one 32-bit word.
 */
#include "frontend/Pixels.h"

#include <SDL_image.h>

#include <algorithm>

#include "frontend/PixelOps.h"

namespace frontend {

using namespace pixels;

// A side of zero or less is raised to 1 pixel; the result is null when SDL cannot allocate it.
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
  // A stretch that fails is not an error: the loop below does the same job more slowly.
  if (nearest && SDL_SoftStretch(from, nullptr, out.get(), nullptr) == 0) return out;
  if (!nearest && Opaque(src) && SDL_SoftStretchLinear(from, nullptr, out.get(), nullptr) == 0)
    return out;
  for (int j = 0; j < h; ++j) {
    std::uint32_t* row = Row(*out, j);
    // Samples at pixel centres: a height of 4 gives v = 0.125, 0.375, 0.625 and 0.875.
    float v = (j + 0.5f) / h;
    for (int i = 0; i < w; ++i)
      row[i] = Pack(Sample(src, (i + 0.5f) / w, v, nearest));
  }
  return out;
}

}  // namespace frontend
