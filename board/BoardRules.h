#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"

// The battle board's rules as plain functions over plain values; the controller sequences them.
namespace BoardRules {

struct Cell {
  int x = 0;  // column, 0 = leftmost
  int y = 0;  // row, 0 = bottom
  friend bool operator==(Cell, Cell) = default;
};

// Neighbours of a cell in the fixed order the flood fill walks them: right side, left side,
// below, above. Odd columns sit half a row lower than even ones.
std::vector<Cell> NeighbourCells(Cell cell, int cols, int rows);

// A code from 0 to 4 with equal chance.
int RandomFillCode(engine::Random& rng);

// Local offset of column x under the board root, and of row y inside its column.
engine::Vec3 ColumnOffset(int x, int totalCols, int totalRows, engine::Vec3 cellSize);
engine::Vec3 RowOffset(int y, engine::Vec3 cellSize);

// Adjacency threshold from three tiles of the fresh board: the first tile of column 0 (t0), of
// column 1 (t6), and the third tile of column 0 (t2).
float AdjacencyThreshold(engine::Vec3 t0, engine::Vec3 t6, engine::Vec3 t2);

// A time bomb's first countdown, by its row: higher bombs take longer to bring down.
int TimeBombStartTurns(int row, engine::Random& rng);

// "Good", "Perfect", "Excellent" for chains of 3, 4, 5+; empty below 3.
std::string_view RatingText(int length);

// Hero "State" for an attack chain of code 0, 1 or 3; nothing for other codes.
std::optional<int> AttackState(int code, int length);
// Seconds between an attack chain and its hit on the enemy.
std::optional<double> DamageDelay(int code);
// Chains of five or more hit heavily.
inline bool IsHeavyChain(int length) {
  return length >= 5;
}
// One of the `length` heals of a heal chain, for a hero of this maximum health.
int HealAmount(float maxHealth, int length);

// Delay of the next lesson step after the counted move that made `tutNumber`.
std::optional<float> NextTutDelay(int tutNumber);

// New order of a column after a clear: old indices of the kept cells bottom to top, then of the
// cleared ones bottom to top.
std::vector<int> ColumnOrder(const std::vector<bool>& cleared);

// What the chain searches need of a tile.
struct TileInfo {
  engine::Vec3 position;
  int code = 0;
  int id = 0;
};
// A possible chain a-b-c, as indices into the searched list.
struct ChainOfThree {
  int a = 0, b = 0, c = 0;
};
// For every ordered pair (a, b) of adjacent same-coded tiles that are not keys, the first c
// adjacent to b with the same code; adjacency here is strictly closer than the threshold.
std::vector<ChainOfThree> FindChainsOfThree(std::span<const TileInfo> tiles, float baseDistance);
bool HasChainOfThree(std::span<const TileInfo> tiles, float baseDistance);

}  // namespace BoardRules
