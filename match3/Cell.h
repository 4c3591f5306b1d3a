#pragma once

#include <array>
#include <memory>

#include "engine/Random.h"
#include "match3/Data.h"

// One slot's content. Shared by reference: an item keeps its cell for its whole life, and the
// board's array and the hint's scratch copies hold the same cells.
class Cell {
 public:
  Data::TileTypes cellType = Data::TileTypes::Empty;

  bool IsEmpty() const { return cellType == Data::TileTypes::Empty; }
  // One of the first `total` colours, each equally likely.
  void SetRandomTile(int total, engine::Random& rng);
};

// Indexed [x][y], column first.
using CellGrid = std::array<std::array<std::shared_ptr<Cell>, Data::tileHeight>, Data::tileWidth>;
