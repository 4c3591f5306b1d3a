/*
 * Computes the battle board's geometry, chain effects and chain searches from the values passed
 * in, keeping no state between calls; chance comes only from the caller's generator. Attack states
 * and hit delays are looked up by tile code in the TileCode table. The two chain searches share
 * one pair test and one search for the third tile, so they agree on what a chain is.
 */
#include "board/BoardRules.h"

#include "board/TileCode.h"
#include "combat/DamageRules.h"
#include "engine/Format.h"

namespace BoardRules {

std::vector<Cell> NeighbourCells(Cell c, int cols, int rows) {
  std::vector<Cell> out;
  // Odd columns sit lower, so their side neighbours are the same row and the one below; even
  // columns take the one above. Inside the board, (1,2) touches (2,2), (2,1), (0,2), (0,1), then
  // (1,1) and (1,3).
  bool odd = c.x % 2 == 1;
  for (int side : {c.x + 1, c.x - 1}) {
    if (side < 0 || side >= cols) continue;
    out.push_back({side, c.y});
    if (odd && c.y > 0) out.push_back({side, c.y - 1});
    if (!odd && c.y + 1 < rows) out.push_back({side, c.y + 1});
  }
  if (c.y > 0) out.push_back({c.x, c.y - 1});
  if (c.y + 1 < rows) out.push_back({c.x, c.y + 1});
  return out;
}

int RandomFillCode(engine::Random& rng) {
  return rng.Range(0, TileCode::RandomKinds) % TileCode::RandomKinds;
}

engine::Vec3 ColumnOffset(int x, int totalCols, int totalRows, engine::Vec3 cellSize) {
  float w = cellSize.x, h = cellSize.y;
  // With 6 rows the lift is 4.5 for even columns and 5.5 for odd ones; halved and times the cell
  // height, that puts odd columns half a cell lower.
  float lift = static_cast<float>(totalRows + x % 2) - 1.5f;
  return {(static_cast<float>(x) - 0.5f * static_cast<float>(totalCols)) * w, -lift * h / 2, 0};
}

engine::Vec3 RowOffset(int y, engine::Vec3 cellSize) {
  return {0, static_cast<float>(y) * cellSize.y, 0};
}

float AdjacencyThreshold(engine::Vec3 t0, engine::Vec3 t6, engine::Vec3 t2) {
  // A tenth of two rows' height is the slack. For cells of 140 by 134.4, side neighbours are about
  // 155 apart and the threshold about 182, while the next nearest tiles are about 245 away.
  return engine::Vec3::Distance(t0, t6) + engine::Vec3::Distance(t2, t0) / 10;
}

int TimeBombStartTurns(int row, engine::Random& rng) {
  return 2 * row + rng.Range(1, 6);
}

std::string_view RatingText(int length) {
  if (length >= 5) return "Excellent";
  if (length == 4) return "Perfect";
  if (length == 3) return "Good";
  return {};
}

std::optional<int> AttackState(int code, int length) {
  const TileCode::Kind* kind = TileCode::KindOf(code);
  if (!kind || kind->attackState == HeroState::kIdle) return std::nullopt;
  // Green's state depends on the chain's length; the other attacking kinds have one fixed state.
  return code == TileCode::Green ? DamageRules::SwingOf(length).heroState : kind->attackState;
}

std::optional<double> DamageDelay(int code) {
  const TileCode::Kind* kind = TileCode::KindOf(code);
  if (!kind || kind->attackState == HeroState::kIdle) return std::nullopt;
  return kind->hitDelay;
}

int HealAmount(float maxHealth, int length) {
  // For a maximum health of 250, a chain of 3 heals 5 each time and a chain of 5 heals 10.
  float share = maxHealth / 100 * (length >= 5 ? 4.0f : 2.0f);
  return engine::RoundHalfEvenToInt(share);
}

std::optional<float> NextTutDelay(int tutNumber) {
  switch (tutNumber) {
    case 2:
      return 1.75f;
    case 3:
    case 4:
      return 2.0f;
    case 5:
      return 3.5f;
    case 6:
      return 4.5f;
    default:
      return std::nullopt;
  }
}

std::vector<int> ColumnOrder(const std::vector<bool>& cleared) {
  std::vector<int> order;
  order.reserve(cleared.size());
  // Two passes keep the old order within each group: cleared cells 1 and 3 of four give 0, 2, 1,
  // 3.
  for (bool wantCleared : {false, true})
    for (size_t i = 0; i < cleared.size(); ++i)
      if (cleared[i] == wantCleared) order.push_back(static_cast<int>(i));
  return order;
}

namespace {

bool Close(const TileInfo& p, const TileInfo& q, float threshold) {
  return engine::Vec3::Distance(p.position, q.position) < threshold;
}

// The first third tile for the pair (a, b), or -1.
int ThirdTile(std::span<const TileInfo> tiles, int a, int b, float threshold) {
  const TileInfo& tb = tiles[b];
  for (int c = 0; c < static_cast<int>(tiles.size()); ++c) {
    const TileInfo& tc = tiles[c];
    // Comparing ids keeps the search from turning back to a or b. The key test is left to
    // PairCounts, which must have passed for this pair.
    if (tc.code == tb.code && tc.id != tb.id && tc.id != tiles[a].id && Close(tc, tb, threshold))
      return c;
  }
  return -1;
}

bool PairCounts(const TileInfo& a, const TileInfo& b, float threshold) {
  return a.code == b.code && a.code != TileCode::Key && a.id != b.id && Close(a, b, threshold);
}

}  // namespace

std::vector<ChainOfThree> FindChainsOfThree(std::span<const TileInfo> tiles, float baseDistance) {
  std::vector<ChainOfThree> found;
  int n = static_cast<int>(tiles.size());
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      if (!PairCounts(tiles[a], tiles[b], baseDistance)) continue;
      // Pairs are ordered, so three tiles in a row, 0-1-2, are found twice, as 0,1,2 and as 2,1,0.
      if (int c = ThirdTile(tiles, a, b, baseDistance); c >= 0) found.push_back({a, b, c});
    }
  return found;
}

bool HasChainOfThree(std::span<const TileInfo> tiles, float baseDistance) {
  int n = static_cast<int>(tiles.size());
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (PairCounts(tiles[a], tiles[b], baseDistance) && ThirdTile(tiles, a, b, baseDistance) >= 0)
        return true;
  return false;
}

}  // namespace BoardRules
