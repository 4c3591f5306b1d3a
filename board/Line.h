#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class Tile;

// One column of the battle board; its tiles bottom (0) to top.
class Line : public engine::Behaviour {
 public:
  int idx = 0;
  std::vector<engine::Ref<Tile>> items;
  bool KeyAvailable = false;

  // Kept tiles close up downwards; marked ones go above the column with new codes; all slide.
  void SortCells();

  void Start() override { KeyAvailable = false; }
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Line"; }
};
