#pragma once

#include <SDL.h>

#include <vector>

namespace frontend {

// A picture seen in perspective becomes a four-cornered shape that is often a rectangle but for
// a few pixels (a tile on the tube seen from above). Drawn as triangles it costs the software
// renderer a textured fill per pixel; drawn as a rectangle it is a plain scaled copy.
//
// Moves the corners (top-left, top-right, bottom-right, bottom-left of the picture) onto their
// bounding rectangle when none of them lies farther than `tolerance` pixels from it; keeps a
// mirrored picture mirrored. False, and the corners untouched, when the shape is no rectangle.
bool SquareUp(SDL_FPoint (&corners)[4], float tolerance);

// One column band of a picture copied unscaled: source columns [srcX, srcX + w) to (x, y).
struct Strip {
  int srcX, w, x, y;
};

// A picture leaning towards or away from the camera keeps upright sides but its top and bottom
// slope (a tile near the tube's ends): too far from a rectangle to square up, yet a few bands
// of whole columns, each copied at its own height, follow the slope within `tolerance` pixels.
// The picture is w x h pixels, about the shape's size. Empty when the sides lean, the heights
// differ, the picture is mirrored or does not fit the shape: those are drawn as triangles.
std::vector<Strip> Strips(const SDL_FPoint (&corners)[4], int w, int h, float tolerance);

}  // namespace frontend
