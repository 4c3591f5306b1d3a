#pragma once

#include <SDL.h>

namespace frontend {

// A picture seen in perspective becomes a four-cornered shape that is often a rectangle but for
// a few pixels (a tile on the tube seen from above). Drawn as triangles it costs the software
// renderer a textured fill per pixel; drawn as a rectangle it is a plain scaled copy.
//
// Moves the corners (top-left, top-right, bottom-right, bottom-left of the picture) onto their
// bounding rectangle when none of them lies farther than `tolerance` pixels from it; keeps a
// mirrored picture mirrored. False, and the corners untouched, when the shape is no rectangle.
bool SquareUp(SDL_FPoint (&corners)[4], float tolerance);

}  // namespace frontend
