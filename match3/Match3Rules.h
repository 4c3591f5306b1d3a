#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match3/Cell.h"
#include "match3/Data.h"
#include "match3/TilePoint.h"

// The swap board's rules as plain functions over a plain grid of types; `GameSystem` sequences
// them in time.
namespace Match3Rules {

// Indexed [x][y], column first, like the board's cells.
using TypeGrid = std::array<std::array<Data::TileTypes, Data::tileHeight>, Data::tileWidth>;

TypeGrid TypesOf(const CellGrid& cells);
inline bool OnBoard(TilePoint p) {
  return p.x >= 0 && p.x < Data::tileWidth && p.y >= 0 && p.y < Data::tileHeight;
}

// Points with their types, enumerated in the order they were first added; adding a point again
// changes nothing. Holds at most one entry per slot, without allocating.
class MatchMap {
 public:
  struct Entry {
    TilePoint point;
    Data::TileTypes type;
  };

  // False when the point is already present. The point must lie on the board.
  bool Add(TilePoint point, Data::TileTypes type);
  bool Contains(TilePoint point) const;
  std::optional<Data::TileTypes> Find(TilePoint point) const;

  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  const Entry* begin() const { return entries_.data(); }
  const Entry* end() const { return entries_.data() + count_; }
  const Entry& operator[](int i) const { return entries_[i]; }

 private:
  static int Bit(TilePoint p) { return p.x * Data::tileHeight + p.y; }
  std::array<Entry, Data::tileWidth * Data::tileHeight> entries_{};
  int count_ = 0;
  std::uint64_t present_ = 0;
};

// Every cell of a straight run of three or more equal colours in a column or a row; `Empty`
// never matches and ends a run. Cells of vertical runs come first (column by column, top to
// bottom), then those of horizontal runs not yet listed (row by row, left to right).
MatchMap FindMatch(const TypeGrid& grid);

// Every slot taking part in a swap of two neighbours after which the grid holds a match, with
// the type it would hold after that swap. Horizontal swaps come first (x outer, y inner, left
// item then right), then vertical ones (upper item then lower).
MatchMap FindHint(const TypeGrid& grid);

// The first swap the hint search finds, the one its first two points make; none when no swap
// makes a match.
std::optional<std::pair<TilePoint, TilePoint>> FirstProductiveSwap(const TypeGrid& grid);

// The neighbour swaps that carry every empty slot of each column to its top, keeping the other
// items in their order: for each empty slot found walking down a column, swaps with each slot
// above it in turn, up to row 0.
std::vector<std::pair<TilePoint, TilePoint>> GravitySwaps(const TypeGrid& grid);

// The grid as text, one word per row from the top, one digit per cell from the left ("0" for
// Empty, "1" to "6" for Red to Gold), the way the harness writes and reads it.
std::vector<std::string> RowsOf(const TypeGrid& grid);
// False with `error` set when the rows are not eight words of eight digits from 0 to 6.
[[nodiscard]] bool ParseRows(const std::vector<std::string>& rows, TypeGrid& out,
                             std::string& error);

}  // namespace Match3Rules
