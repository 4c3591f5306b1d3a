// GameManager: building the board, positions and neighbour lists.
#include <algorithm>
#include <cassert>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "engine/Format.h"

using engine::GameObject;
using engine::Vec3;

// Builds the board column by column from the grid, the tile template and the two side counts; if
// one of these is missing or not positive, the earlier board stays as it was. Both column lists
// get their full length first, because BuildColumn writes into them by index. IDs run on from
// column to column: with 7 columns of 6 rows, column 2 starts at 12 and the board ends at 41.
// Neighbour lists are not filled here; that is InitNears.
void GameManager::InitArena() {
  GameObject* root = grid.Get();
  if (!root || !cellItemPrefab || totalCols <= 0 || totalRows <= 0) return;
  lines.assign(totalCols, nullptr);
  lineList.assign(totalCols, nullptr);
  for (int c = 0; c < totalCols; ++c)
    BuildColumn(c, c * totalRows);
  CheckBoard();
}

// Debug builds check after every build and clear what every concern relies on: each column
// holds totalRows live tiles that know it and their row, and no ID appears twice.
void GameManager::CheckBoard() const {
#ifndef NDEBUG
  std::vector<int> seen;
  for (const auto& line : lineList) {
    if (!line) continue;
    assert(static_cast<int>(line->items.size()) == totalRows && "a column lost or gained a tile");
    for (int r = 0; r < static_cast<int>(line->items.size()); ++r) {
      const Tile* tile = line->items[r].Get();
      assert(tile && "a column holds a removed tile");
      assert(tile->lineScript.Get() == line.Get() && "a tile changed its column");
      assert(tile->idx == r && "a tile's row disagrees with its place in the column");
      seen.push_back(tile->ID);
    }
  }
  // Sorting puts equal IDs next to each other, so one pass over adjacent pairs finds a duplicate.
  std::sort(seen.begin(), seen.end());
  assert(std::adjacent_find(seen.begin(), seen.end()) == seen.end() && "two tiles share an ID");
#endif
}

void GameManager::BuildColumn(int c, int tilesBefore) {
  GameObject& column = engine().CreateObject("Line" + engine::Pad(c + 1, 3));
  Line& line = column.AddComponent<Line>();
  line.idx = c;
  lines[c] = &column;
  column.SetParent(grid.Get(), false);
  column.localScale = Vec3::One();
  column.localPosition = CalcX(c);
  column.layer = gameObject().layer;
  // The anchor gives the column its horizontal place; CalcX its height.
  if (c < static_cast<int>(LinePos.size()) && LinePos[c]) {
    // The column was placed by CalcX before it moved under its anchor; zeroing only x then lines
    // it up with the anchor and leaves y alone.
    column.SetParent(LinePos[c].Get(), true);
    column.localPosition.x = 0;
  }
  line.items.assign(totalRows, nullptr);
  for (int r = 0; r < totalRows; ++r) {
    GameObject& copy = engine().Instantiate(*cellItemPrefab);
    copy.name = "Tile" + engine::Pad(r + 1, 3);
    Tile* tile = copy.GetComponent<Tile>();
    // A template without a Tile gets one here, so the pointer is never null below.
    if (!tile) tile = &copy.AddComponent<Tile>();
    tile->gameManager = this;
    tile->height = cellSize.y;
    tile->ID = tilesBefore + r;
    tile->SetTileType(BoardRules::RandomFillCode(Rng()));
    tile->lineScript = &line;
    // The row must equal the index in items: CheckBoard asserts it, and the chain code uses it as
    // the tile's y.
    tile->idx = r;
    line.items[r] = tile;
    copy.SetParent(&column, false);
    copy.localPosition = CalcY(r);
    copy.localScale = cellScale;
    copy.localRotation = engine::Quat::Identity();
  }
  lineList[c] = &line;
}

Vec3 GameManager::CalcX(int x) const {
  return BoardRules::ColumnOffset(x, totalCols, totalRows, cellSize);
}

Vec3 GameManager::CalcY(int y) const {
  return BoardRules::RowOffset(y, cellSize);
}

Vec3 GameManager::CalcXY(int x, int y) const {
  return CalcX(x) + CalcY(y);
}

// Rebuilds each tile's neighbour list from its present place. The lists are a snapshot, so they go
// stale once tiles change rows or are replaced. Clearing first keeps a second call from doubling
// the entries.
void GameManager::InitNears() {
  int cols = static_cast<int>(lineList.size());
  for (int x = 0; x < cols; ++x) {
    if (!lineList[x]) continue;
    auto& items = lineList[x]->items;
    int rows = static_cast<int>(items.size());
    for (int y = 0; y < rows; ++y) {
      if (!items[y]) continue;
      items[y]->nearTiles.clear();
      for (BoardRules::Cell n : BoardRules::NeighbourCells({x, y}, cols, rows)) {
        Line* other = lineList[n.x].Get();
        // Rows are counted on the tile's own column, so a shorter neighbour needs its own check:
        // row 5 does not exist in a column of five.
        if (other && n.y < static_cast<int>(other->items.size()) && other->items[n.y])
          items[y]->nearTiles.push_back(other->items[n.y]);
      }
    }
  }
}

std::vector<Tile*> GameManager::BoardTiles() const {
  std::vector<Tile*> out;
  for (auto& line : lineList) {
    if (!line) continue;
    for (auto& tile : line->items)
      if (tile) out.push_back(tile.Get());
  }
  // Columns are walked left to right, but a tile's ID need not follow its present place, so the
  // order is made by sorting.
  std::sort(out.begin(), out.end(), [](Tile* a, Tile* b) { return a->ID < b->ID; });
  return out;
}

// Keeps the list's order but drops removed tiles, so an index into the result may not match the
// same index in the list.
std::vector<Tile*> GameManager::LiveTiles(const std::vector<engine::Ref<Tile>>& list) const {
  std::vector<Tile*> out;
  for (auto& tile : list)
    if (tile) out.push_back(tile.Get());
  return out;
}

// Takes world positions and reads each pointer unchecked; pass lists from BoardTiles or LiveTiles,
// which hold no nulls.
std::vector<BoardRules::TileInfo> GameManager::SearchInfo(const std::vector<Tile*>& tiles) {
  std::vector<BoardRules::TileInfo> info;
  info.reserve(tiles.size());
  for (Tile* tile : tiles)
    info.push_back({tile->gameObject().Position(), tile->GetTileType(), tile->ID});
  return info;
}

void GameManager::ReflectBoard(engine::Reflection& r) {
  constexpr engine::Range kBoardSide{1, kMaxBoardSide};
  r.Field("totalCols", totalCols, kBoardSide);
  r.Field("totalRows", totalRows, kBoardSide);
  r.Field("cellSize", cellSize);
  r.Field("cellScale", cellScale);
  r.Field("grid", grid);
  r.Value("LinePos", [this] { return engine::NamesOf(LinePos); });
  r.Value("lines", [this] { return engine::NamesOf(lines); });
  r.Value("t", [this] { return TileIds(t); });
  r.Field("BaseDistance", BaseDistance);
  r.Field("DisableColor", DisableColor);
  // A new totalCols or totalRows is only a stored number until this operation builds columns from
  // it.
  r.Operation("InitArena", [this] { InitArena(); });
}
