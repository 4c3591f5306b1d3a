#include "puzzle3d/Geometry.h"

#include <cmath>
#include <cstdio>

namespace Puzzle3d {

using engine::Vec3;

namespace {
constexpr float kHalfSqrt3 = 0.8660254f;
}

int LineCount(bool isTube, int total) {
  return isTube ? kTubeLines : std::max(0, total);
}

float BaseAngle(bool isTube, int n, float angle) {
  return isTube ? angle * static_cast<float>(n) : 0.0f;
}

Vec3 LinePosition(bool isTube, int n, Vec3 cellSize) {
  float b = n % 2 == 0 ? 2.0f : 1.5f;
  if (isTube) return {0, kTubeRadius, b * cellSize.y};
  return {(static_cast<float>(n) - 4.5f) * cellSize.x, 0, b * cellSize.y};
}

std::string NumberedName(std::string_view prefix, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return std::string(prefix) + digits;
}

std::vector<Slot> NeighbourSlots(int j, int i, int lines, bool isTube) {
  std::vector<Slot> out;
  // Even lines stand half a pitch farther out than odd ones, so an even line's side neighbours
  // are slots i and i + 1 of the lines beside it, an odd line's slots i and i - 1.
  int diagonal = j % 2 == 0 ? i + 1 : i - 1;
  auto beside = [&](int other) {
    out.push_back({other, i});
    if (diagonal >= 0 && diagonal < kSlots) out.push_back({other, diagonal});
  };
  if (isTube) {
    beside((j + 1) % lines);
    beside((j - 1 + lines) % lines);
  } else {
    if (j + 1 < lines) beside(j + 1);
    if (j >= 1) beside(j - 1);
  }
  if (i >= 1) out.push_back({j, i - 1});
  if (i <= kSlots - 2) out.push_back({j, i + 1});
  return out;
}

std::vector<int> ConnectedGroup(int start, const std::vector<std::vector<int>>& neighbours,
                                const std::vector<int>& types) {
  int n = static_cast<int>(types.size());
  if (start < 0 || start >= n || neighbours.size() != types.size()) return {};
  int type = types[start];
  std::vector<int> group{start};
  std::vector<bool> visited(n, false), inGroup(n, false);
  std::vector<int> stack;
  visited[start] = inGroup[start] = true;
  // The tapped tile's own neighbours are taken before the walk, as the clear always did: each
  // is marked visited and joins when it has the type.
  for (int k : neighbours[start]) {
    visited[k] = true;
    if (types[k] == type && !inGroup[k]) {
      stack.push_back(k);
      group.push_back(k);
      inGroup[k] = true;
    }
  }
  while (!stack.empty()) {
    int t = stack.back();
    stack.pop_back();
    for (int k : neighbours[t]) {
      if (visited[k]) continue;
      visited[k] = true;
      if (types[k] != type) continue;
      stack.push_back(k);
      if (!inGroup[k]) {
        group.push_back(k);
        inGroup[k] = true;
      }
    }
  }
  return group;
}

std::optional<float> RayHitsHex(const engine::Ray& ray, const TileFace& face, float radius) {
  // One-sided, as the tile is seen: a ray meets a face only from the front, so the back of
  // the tube never takes a pick through a gap in its front.
  float facing = Vec3::Dot(ray.direction, face.normal);
  if (facing > -1e-9f) return std::nullopt;
  float t = Vec3::Dot(face.centre - ray.origin, face.normal) / facing;
  if (t < 0) return std::nullopt;
  Vec3 d = ray.At(t) - face.centre;
  float uu = face.u.SqrMagnitude(), vv = face.v.SqrMagnitude();
  if (uu < 1e-12f || vv < 1e-12f) return std::nullopt;
  float a = std::fabs(Vec3::Dot(d, face.u) / uu), b = std::fabs(Vec3::Dot(d, face.v) / vv);
  // Flat-topped: corners across the line at +-radius, flat edges along it.
  float apothem = kHalfSqrt3 * radius;
  if (b > apothem || kHalfSqrt3 * a + 0.5f * b > apothem) return std::nullopt;
  return t;
}

int PickFace(const engine::Ray& ray, const std::vector<TileFace>& faces, float radius,
             float maxDistance) {
  int best = -1;
  float bestT = maxDistance;
  for (size_t k = 0; k < faces.size(); ++k) {
    std::optional<float> t = RayHitsHex(ray, faces[k], radius);
    if (t && *t <= bestT && (best < 0 || *t < bestT)) {
      best = static_cast<int>(k);
      bestT = *t;
    }
  }
  return best;
}

TileFace FaceOf(const engine::GameObject& object) {
  engine::Quat r = object.Rotation();
  Vec3 s = object.LossyScale();
  return {object.Position(), (r * Vec3::Up()).Normalized(), r * Vec3::Right() * s.x,
          r * Vec3::Forward() * s.z};
}

}  // namespace Puzzle3d
