/*
 * Builds the swap board and finds items on it. Start checks the configuration, deals types until
 * no match stands, then makes one item per slot and starts the enemy's timed blows. Cells and
 * items are two views of the same board: each item shares its slot's cell and carries its point,
 * so the cells must be dealt before the items are made.
 */
#include <iostream>
#include <limits>

#include "engine/Ui.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

using engine::Vec3;

namespace {

// Midway between slots 0 and 7: column 0 lies at -3.5 * 130 = -455 and column 7 at 455.
constexpr float kCentre = 3.5f;  // the board is centred on the container's origin
constexpr float kBoardWidth = Data::tileWidth * GameSystem::cellWidth;
constexpr float kBoardHeight = Data::tileHeight * GameSystem::cellHeight;

}  // namespace

Vec3 GameSystem::SlotPosition(int x, int y) {
  return {(x - kCentre) * cellWidth, (kCentre - y) * cellHeight, 0};
}

std::string GameSystem::ConfigurationError() const {
  if (static_cast<int>(sprites.size()) < Data::colourCount)
    return "The swap board needs " + std::to_string(Data::colourCount) +
           " item pictures, one per colour, and has " + std::to_string(sprites.size()) + ".";
  if (!grid) return "The swap board has no item container.";
  if (!matchItemPrefab) return "The swap board has no item template.";
  // A container with a size of its own must hold the whole grid.
  if (auto* area = grid->GetComponent<engine::Graphic>()) {
    // Eight slots of 130 units need at least 1040 each way; a container without a Graphic is not
    // measured.
    if (area->size.x < kBoardWidth || area->size.y < kBoardHeight)
      return "The swap board's " + std::to_string(Data::tileWidth) + " x " +
             std::to_string(Data::tileHeight) + " grid needs " +
             std::to_string(static_cast<int>(kBoardWidth)) + " x " +
             std::to_string(static_cast<int>(kBoardHeight)) + " units and its container is only " +
             std::to_string(static_cast<int>(area->size.x)) + " x " +
             std::to_string(static_cast<int>(area->size.y)) + ".";
  }
  return {};
}

void GameSystem::CreateTileGrid() {
  for (auto& column : cells)
    for (auto& slot : column)
      slot = std::make_shared<Cell>();
}

void GameSystem::InitTileGrid() {
  for (auto& column : cells)
    for (auto& slot : column) {
      slot = std::make_shared<Cell>();
      slot->SetRandomTile(Data::colourCount, Rng());
    }
}

void GameSystem::DisplayTileGrid() {
  tiles.clear();
  for (int x = 0; x < Data::tileWidth; ++x)
    for (int y = 0; y < Data::tileHeight; ++y) {
      engine::GameObject& o = engine().Instantiate(*matchItemPrefab, grid.Get());
      auto* item = o.GetComponent<MatchItem>();
      // A template without its own MatchItem gets one here, and pending Awake calls are flushed
      // before the item is filled in.
      if (!item) {
        item = &o.AddComponent<MatchItem>();
        engine().FlushAwake();
      }
      o.localScale = Vec3::One();
      o.localPosition = SlotPosition(x, y);
      item->target = &gameObject();
      // The pointer is shared, so a type written through the grid is also what the item shows at
      // its next ShowCell.
      item->cell = cells[x][y];
      item->point = {x, y};
      item->ShowCell(sprites);
      tiles.emplace_back(item);
    }
}

void GameSystem::SetTileTypes(const Match3Rules::TypeGrid& types) {
  // Types go into the existing cells; putting new cells in the grid would cut the items off from
  // it.
  for (int x = 0; x < Data::tileWidth; ++x)
    for (int y = 0; y < Data::tileHeight; ++y)
      if (cells[x][y]) cells[x][y]->cellType = types[x][y];
  for (auto& tile : tiles)
    if (tile) tile->ShowCell(sprites);
}

GameSystem::MatchMap GameSystem::FindMatch(const CellGrid& from) const {
  return Match3Rules::FindMatch(Match3Rules::TypesOf(from));
}

// Searches by point because a swap changes an item's point but not its place in `tiles`.
MatchItem* GameSystem::FindTile(TilePoint point) const {
  for (auto& tile : tiles)
    if (tile && tile->point == point) return tile.Get();
  return nullptr;
}

MatchItem* GameSystem::FindTileWithPosition(engine::Vec2 pos) const {
  Vec3 g = grid ? grid->localPosition : Vec3{};
  // Item positions are local to the container, so the container's offset is taken off before
  // distances are compared.
  Vec3 q{pos.x - g.x, pos.y - g.y, -g.z};
  MatchItem* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (auto& tile : tiles) {
    if (!tile) continue;
    float d = Vec3::Distance(tile->gameObject().localPosition, q);
    if (!best || bestDistance > d) {
      best = tile.Get();
      bestDistance = d;
    }
  }
  return best;
}

void GameSystem::Start() {
  std::string problem = ConfigurationError();
  if (!problem.empty()) {
    configurationError = problem;
    std::cerr << "hexfray: " << problem << " The board does not start.\n";
    if (messageLabel) messageLabel->text = problem;
    // Leaving here keeps started_ false, so Update and OnClickAction do nothing on a refused
    // board.
    return;
  }
  started_ = true;
  isDoing = false;
  CreateTileGrid();
  // Redeals the whole grid until no run stands. The items are made only afterwards, because each
  // deal replaces every cell.
  do {
    InitTileGrid();
  } while (!FindMatch(cells).empty());
  DisplayTileGrid();
  hintTime = 8;
  StartCoroutine(RandomMonsterAttack(Rng().Range(3.0f, 6.0f)));
}
