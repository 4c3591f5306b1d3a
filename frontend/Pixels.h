#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

// 32-bit ARGB surfaces: made, read, mirrored and scaled.
namespace frontend {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A new transparent 32-bit ARGB surface.
Surface MakeSurface(int w, int h);
// Loaded and converted to 32-bit ARGB; null when the file cannot be read.
Surface LoadSurface(const std::string& path);
// Flips a 32-bit surface left to right in place.
void MirrorSurface(SDL_Surface& s);
// Nearest (pixel art) or bilinear scaling to exactly w x h.
Surface ScaleSurface(const SDL_Surface& src, int w, int h, bool nearest);

}  // namespace frontend
