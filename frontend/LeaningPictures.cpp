#include "frontend/LeaningPictures.h"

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

std::vector<Strip> Strips(const SDL_FPoint (&p)[4], int w, int h, float tolerance) {
  // Bands wider than this would be off the slope by more than a few pixels in their corners.
  constexpr int kMaxStrips = 12;
  constexpr float kFit = 3;  // pixels the picture's size may differ from the shape's
  std::vector<Strip> out;
  float left = (p[0].x + p[3].x) / 2, right = (p[1].x + p[2].x) / 2;
  float hl = p[3].y - p[0].y, hr = p[2].y - p[1].y;
  if (w < 1 || h < 1 || std::fabs(p[0].x - p[3].x) > tolerance ||
      std::fabs(p[1].x - p[2].x) > tolerance || std::fabs(hl - hr) > 2 * tolerance ||
      right <= left || hl <= 0 || std::fabs(right - left - static_cast<float>(w)) > kFit ||
      std::fabs((hl + hr) / 2 - static_cast<float>(h)) > kFit)
    return out;
  // The top edge's rise over the width; a band is placed at its middle column's height.
  float slope = (p[1].y - p[0].y) / (right - left);
  int n = std::max(
      1, static_cast<int>(std::ceil(std::fabs(slope) * static_cast<float>(w) / (2 * tolerance))));
  if (n > kMaxStrips) return out;
  float middle = (hl + hr) / 2 - static_cast<float>(h);  // centres the picture on the shape
  int x0 = static_cast<int>(std::lround((left + right - static_cast<float>(w)) / 2));
  for (int i = 0, from = 0; i < n; ++i) {
    int to = (i + 1) * w / n;
    if (to <= from) continue;
    float at = (static_cast<float>(from + to) / 2) / static_cast<float>(w) * (right - left);
    float top = p[0].y + slope * at + middle / 2;
    out.push_back({from, to - from, x0 + from, static_cast<int>(std::lround(top))});
    from = to;
  }
  return out;
}

}  // namespace frontend
