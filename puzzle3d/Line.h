#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace Puzzle3d {

class Tile;

// One line of seven tiles; slot 0 is nearest the line's origin, slot 6 farthest along +z.
class Line : public engine::Behaviour {
 public:
  int idx = 0;
  std::vector<engine::Ref<Tile>> items;

  // Survivors close up towards slot 0; cleared tiles come back beyond the far end with new
  // types; every tile then settles into its slot.
  void SortCells();

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Puzzle3d::Line"; }
};

}  // namespace Puzzle3d
