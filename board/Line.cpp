/*
 * Rebuilds one column after a clear. SortCells reads the isMove marks, reorders the tiles, gives
 * the cleared ones new codes and starts the slides. Tile objects are reused, so a clear neither
 * creates nor destroys one.
 */
#include "board/Line.h"

#include "board/BoardRules.h"
#include "board/Tile.h"

void Line::SortCells() {
  std::vector<Tile*> tiles;
  for (auto& r : items)
    if (r) tiles.push_back(r.Get());
  std::vector<bool> cleared;
  for (Tile* tile : tiles)
    cleared.push_back(tile->isMove);

  std::vector<engine::Ref<Tile>> sorted;
  int above = static_cast<int>(tiles.size());
  // With 4 tiles and row 1 marked the order is 0, 2, 3, 1: the cleared tile becomes row 3, waits
  // at row 4 and slides down one row.
  for (int old : BoardRules::ColumnOrder(cleared)) {
    Tile* tile = tiles[old];
    tile->idx = static_cast<int>(sorted.size());
    if (cleared[old]) {
      tile->MoveTo(above++);
      tile->SetTileType(BoardRules::RandomFillCode(Rng()));
    }
    sorted.emplace_back(tile);
  }
  items = sorted;
  for (auto& tile : items)
    tile->TweenMoveTo(tile->idx);
}

void Line::Reflect(engine::Reflection& r) {
  r.Field("idx", idx, engine::Range{0, 31});
  r.Field("KeyAvailable", KeyAvailable);
  r.Value("items", [this] {
    nlohmann::json ids = nlohmann::json::array();
    for (auto& tile : items)
      ids.push_back(tile ? nlohmann::json(tile->ID) : nlohmann::json());
    return ids;
  });
  r.Operation("SortCells", [this] { SortCells(); });
}
