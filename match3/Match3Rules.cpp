/*
 * Finds runs, hints and falls on a plain grid of types, without changing cells or items. FindMatch
 * is the base: the hint search makes each neighbour swap on a copy and asks it for a run. Both
 * return a MatchMap, whose insertion order matters, since the first two hint points form one swap.
 * GravitySwaps returns steps that must be replayed in order, and RowsOf and ParseRows turn grids
 * into text and back.
 */
#include "match3/Match3Rules.h"

#include <cassert>
#include <utility>

namespace Match3Rules {

using TileTypes = Data::TileTypes;

TypeGrid TypesOf(const CellGrid& cells) {
  TypeGrid grid{};
  // A slot without a cell reads as Empty, so it never takes part in a match.
  for (int x = 0; x < Data::tileWidth; ++x)
    for (int y = 0; y < Data::tileHeight; ++y)
      grid[x][y] = cells[x][y] ? cells[x][y]->cellType : TileTypes::Empty;
  return grid;
}

// One bit per slot marks presence, (2, 5) being bit 2 * 8 + 5 = 21. A repeat is caught without a
// scan, and count_ cannot pass the 64 entries.
bool MatchMap::Add(TilePoint point, TileTypes type) {
  assert(OnBoard(point));
  std::uint64_t bit = std::uint64_t{1} << Bit(point);
  if (present_ & bit) return false;
  present_ |= bit;
  entries_[count_++] = {point, type};
  return true;
}

bool MatchMap::Contains(TilePoint point) const {
  // The board test must come first: a point off the board could give a negative shift or another
  // slot's bit.
  return OnBoard(point) && (present_ >> Bit(point) & 1u);
}

std::optional<TileTypes> MatchMap::Find(TilePoint point) const {
  if (!Contains(point)) return std::nullopt;
  for (const Entry& e : *this)
    if (e.point == point) return e.type;
  return std::nullopt;
}

MatchMap FindMatch(const TypeGrid& g) {
  MatchMap map;
  constexpr int kLastX = Data::tileWidth - 1, kLastY = Data::tileHeight - 1;
  // Slides a window of three down each column. Longer runs are covered by overlapping windows
  // whose repeats Add drops: five equal cells in rows 0 to 4 match at y = 0, 1 and 2.
  for (int x = 0; x <= kLastX; ++x)
    for (int y = 0; y + 2 <= kLastY; ++y) {
      TileTypes t = g[x][y];
      if (t == TileTypes::Empty || g[x][y + 1] != t || g[x][y + 2] != t) continue;
      for (int k = 0; k < 3; ++k)
        map.Add({x, y + k}, t);
    }
  for (int y = 0; y <= kLastY; ++y)
    for (int x = 0; x + 2 <= kLastX; ++x) {
      TileTypes t = g[x][y];
      if (t == TileTypes::Empty || g[x + 1][y] != t || g[x + 2][y] != t) continue;
      for (int k = 0; k < 3; ++k)
        map.Add({x + k, y}, t);
      if (x + 3 <= kLastX && g[x + 3][y] == t) map.Add({x + 3, y}, t);
    }
  return map;
}

namespace {

// Records both slots of a productive swap with the types they hold after it.
void TrySwap(const TypeGrid& grid, TilePoint a, TilePoint b, MatchMap& out) {
  TypeGrid scratch = grid;
  std::swap(scratch[a.x][a.y], scratch[b.x][b.y]);
  // Any run in the grid counts, so if one stood before the swap and survives it, the swap is
  // productive too.
  if (FindMatch(scratch).empty()) return;
  // A slot recorded by an earlier swap keeps the type from that one, as Add ignores repeats.
  out.Add(a, scratch[a.x][a.y]);
  out.Add(b, scratch[b.x][b.y]);
}

}  // namespace

MatchMap FindHint(const TypeGrid& grid) {
  MatchMap hints;
  for (int x = 0; x + 1 < Data::tileWidth; ++x)
    for (int y = 0; y < Data::tileHeight; ++y)
      TrySwap(grid, {x, y}, {x + 1, y}, hints);
  for (int x = 0; x < Data::tileWidth; ++x)
    for (int y = 1; y < Data::tileHeight; ++y)
      TrySwap(grid, {x, y - 1}, {x, y}, hints);
  return hints;
}

std::optional<std::pair<TilePoint, TilePoint>> FirstProductiveSwap(const TypeGrid& grid) {
  // The first productive trial records both its points into the empty map.
  MatchMap hints = FindHint(grid);
  if (hints.size() < 2) return std::nullopt;
  return std::pair{hints[0].point, hints[1].point};
}

std::vector<std::pair<TilePoint, TilePoint>> GravitySwaps(const TypeGrid& grid) {
  std::vector<std::pair<TilePoint, TilePoint>> swaps;
  // Later steps depend on earlier swaps, so they are carried out on a copy while being listed.
  TypeGrid g = grid;
  for (int x = 0; x < Data::tileWidth; ++x)
    for (int y = 1; y < Data::tileHeight; ++y) {
      if (g[x][y] != TileTypes::Empty) continue;
      // With Red, Blue, Empty from the top, this swaps rows 2 and 1, then 1 and 0, leaving Empty,
      // Red, Blue. The rows above y already have their empties on top, so one walk down is enough.
      for (int k = y; k > 0; --k) {
        std::swap(g[x][k], g[x][k - 1]);
        swaps.push_back({{x, k}, {x, k - 1}});
      }
    }
  return swaps;
}

std::vector<std::string> RowsOf(const TypeGrid& grid) {
  std::vector<std::string> rows;
  // The grid is column first but the text runs by row, hence y outside and x inside.
  for (int y = 0; y < Data::tileHeight; ++y) {
    std::string row;
    for (int x = 0; x < Data::tileWidth; ++x)
      row += std::to_string(static_cast<int>(grid[x][y]));
    rows.push_back(row);
  }
  return rows;
}

bool ParseRows(const std::vector<std::string>& rows, TypeGrid& out, std::string& error) {
  const std::string shape = std::to_string(Data::tileHeight) + " rows of " +
                            std::to_string(Data::tileWidth) +
                            " digits 0-6, top row first (0 empty, 1 Red ... 6 Gold)";
  if (static_cast<int>(rows.size()) != Data::tileHeight) {
    error = "expected " + shape + ", got " + std::to_string(rows.size()) + " rows";
    return false;
  }
  // Filled apart from `out`, so a bad row leaves the caller's grid untouched.
  TypeGrid grid{};
  for (int y = 0; y < Data::tileHeight; ++y) {
    const std::string& row = rows[y];
    bool digits = static_cast<int>(row.size()) == Data::tileWidth;
    // The highest digit follows colourCount, so Coin (7) and Length (8) are refused.
    for (char c : row)
      digits = digits && c >= '0' && c <= '0' + Data::colourCount;
    if (!digits) {
      error = "row " + std::to_string(y) + " \"" + row + "\" is not " +
              std::to_string(Data::tileWidth) + " digits 0-6 (expected " + shape + ")";
      return false;
    }
    for (int x = 0; x < Data::tileWidth; ++x)
      grid[x][y] = static_cast<TileTypes>(row[x] - '0');
  }
  out = grid;
  return true;
}

}  // namespace Match3Rules
