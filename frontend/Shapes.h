#pragma once

#include <SDL.h>

#include <string>

#include "frontend/Manifest.h"
#include "frontend/Pixels.h"

namespace frontend {

// Draws a shape layer into the rectangle (x, y, w, h) of dst; a layer without a shape draws
// nothing.
void DrawShape(SDL_Surface& dst, const Layer& layer, int x, int y, int w, int h);

// A drawn stand-in for a picture whose art is missing: a framed, tinted card with a cross.
Surface PlaceholderSurface(int w, int h, const std::string& id);

}  // namespace frontend
