#pragma once

#include <cstdint>

// The swap board's size and its item colours.
struct Data {
  static constexpr int tileWidth = 8;   // columns
  static constexpr int tileHeight = 8;  // rows

  enum class TileTypes : std::int32_t {
    Empty = 0,  // cleared, waiting for the refill
    Red = 1,
    Violet = 2,
    Green = 3,
    Blue = 4,
    Purple = 5,
    Gold = 6,
    Coin = 7,    // never produced by the board
    Length = 8,  // count marker, never stored in a cell
  };

  // Colours an item can take: Red to Gold.
  static constexpr int colourCount = 6;
  // Pictures, sounds and star effects are listed by colour, Red first.
  static constexpr int ColourIndex(TileTypes t) { return static_cast<int>(t) - 1; }
  static constexpr bool IsColour(TileTypes t) {
    return t >= TileTypes::Red && t <= TileTypes::Gold;
  }
};
