#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Render.h"

// The pure rules of the 3D hex board: where lines and tiles sit, who neighbours whom, which
// tile a ray meets and which tiles a tap clears. No scene is needed to use or test them.
namespace Puzzle3d {

inline constexpr int kSlots = 7;  // tiles per line
inline constexpr int kTubeLines = 36;
inline constexpr float kTubeRadius = 4;

struct Slot {
  int line = 0;
  int slot = 0;
  friend bool operator==(Slot a, Slot b) = default;
};

// The tube always holds 36 lines, whatever the designer's count says.
int LineCount(bool isTube, int total);
// Turn of line n's base about the board's z axis, in degrees (0 on the flat board).
float BaseAngle(bool isTube, int n, float angle);
// Line n's position in its base. Odd lines sit half a tile pitch nearer their origin, which
// staggers the lines into a hexagonal packing.
engine::Vec3 LinePosition(bool isTube, int n, engine::Vec3 cellSize);
// "Base" and 1 give "Base001".
std::string NumberedName(std::string_view prefix, int number);

// The neighbours of slot i of line j, in the order the board lists them: the next line, the
// previous line, then the tile's own line. The tube wraps from the last line to the first.
std::vector<Slot> NeighbourSlots(int j, int i, int lines, bool isTube);

// The tiles of start's type connected to start through neighbours of that type, start first.
// neighbours[k] lists tile k's neighbours as indices into the same numbering.
std::vector<int> ConnectedGroup(int start, const std::vector<std::vector<int>>& neighbours,
                                const std::vector<int>& types);

// A tile's hexagonal face in world space: its centre, the outward normal, and the two axes of
// its plane (u across the line, v along it), each scaled to one local unit.
struct TileFace {
  engine::Vec3 centre, normal, u, v;
};
// Where a ray meets the front of a flat-topped hexagon of the given corner radius (local units)
// lying in the face's plane: the distance along the ray, or nothing when it passes beside it
// or comes from behind.
std::optional<float> RayHitsHex(const engine::Ray& ray, const TileFace& face, float radius);
// The nearest face the ray meets within maxDistance: its index, or -1 for none.
int PickFace(const engine::Ray& ray, const std::vector<TileFace>& faces, float radius,
             float maxDistance);

// The tile object's collider: a flat-topped hexagonal plate in its local xz plane, facing +y.
class HexCollider : public engine::Component {
 public:
  float radius = 0.46f;  // corner radius in local units
};
// The face of an object carrying a HexCollider, from its world transform.
TileFace FaceOf(const engine::GameObject& object);

}  // namespace Puzzle3d
