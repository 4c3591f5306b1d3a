#pragma once

#include <cstdint>
#include <string>

// A slot of the swap board: x is the column (0 = leftmost), y the row (0 = top row).
struct TilePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(TilePoint, TilePoint) = default;
  // "(3, 5)".
  std::string ToString() const;
};
