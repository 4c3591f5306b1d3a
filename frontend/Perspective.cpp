#include "frontend/Perspective.h"

#include <algorithm>
#include <cmath>

namespace frontend {

bool SquareUp(SDL_FPoint (&p)[4], float tolerance) {
  // Corners 0 and 3 share the picture's left edge, 1 and 2 its right; 0 and 1 its top.
  float left = (p[0].x + p[3].x) / 2, right = (p[1].x + p[2].x) / 2;
  float top = (p[0].y + p[1].y) / 2, bottom = (p[3].y + p[2].y) / 2;
  for (int i : {0, 3})
    if (std::fabs(p[i].x - left) > tolerance) return false;
  for (int i : {1, 2})
    if (std::fabs(p[i].x - right) > tolerance) return false;
  for (int i : {0, 1})
    if (std::fabs(p[i].y - top) > tolerance) return false;
  for (int i : {2, 3})
    if (std::fabs(p[i].y - bottom) > tolerance) return false;
  // A picture seen edge on has no area left to draw as a rectangle.
  if (std::fabs(right - left) < 0.5f || std::fabs(bottom - top) < 0.5f) return false;
  p[0] = {left, top};
  p[1] = {right, top};
  p[2] = {right, bottom};
  p[3] = {left, bottom};
  return true;
}

}  // namespace frontend
