// GameManager: the keys. Three keys are placed above the bottom row; a key that reaches the
// bottom row is collected, one a second; a rebuild puts the open keys back where they were last
// seen. While keys are open the enemy shield holds (combat/GameManagerDamage.cpp).
#include <algorithm>

#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "objectives/ObjectiveRules.h"

namespace {

constexpr double kRemoveEvery = 1.0;  // seconds between two collections
constexpr double kCheckAfterRestore = 2.0;

}  // namespace

void GameManager::AddKeys() {
  const int wanted = NeededKeys - CollectedKeys;
  if (GeneratedKeys >= wanted) return;
  auto columns = engine().FindObjectsOfType<Line>();
  // A board with fewer free columns than keys would draw for ever.
  const auto placeable = std::count_if(columns.begin(), columns.end(), [](Line* line) {
    return !line->KeyAvailable &&
           static_cast<int>(line->items.size()) > ObjectiveRules::kKeyRows.last;
  });
  if (placeable < wanted - GeneratedKeys) return;
  while (GeneratedKeys < wanted) {
    for (Line* line : columns) {
      if (Rng().Range(0, ObjectiveRules::kKeyChance) != ObjectiveRules::kChanceHit) continue;
      if (GeneratedKeys >= wanted) continue;
      const int row =
          Rng().Range(ObjectiveRules::kKeyRows.first, ObjectiveRules::kKeyRows.last + 1);
      if (line->KeyAvailable || row >= static_cast<int>(line->items.size())) continue;
      Tile* tile = line->items[row].Get();
      if (!tile) continue;
      tile->SetTileType(TileCode::Key);
      line->KeyAvailable = true;
      GeneratedKeys += 1;
    }
  }
}

void GameManager::KeyposSetter() {
  std::vector<Tile*> keys = ObjectiveTiles(TileCode::Key);
  const int recorded =
      std::min({GeneratedKeys, static_cast<int>(keys.size()), static_cast<int>(KeysPos.size())});
  for (int i = 0; i < recorded; ++i)
    KeysPos[i] = keys[i]->gameObject().Position();
}

engine::Routine GameManager::KeyRemover() {
  for (;;) {
    // A chain under the finger would lose its tiles to the column's shift: wait until it ends.
    while (ChainInProgress())
      co_await engine::NextFrame{};
    if (Tile* key = FirstAtBottom(TileCode::Key)) {
      CollectedKeys += 1;
      RemoveAtBottom(key);
    }
    co_await engine::Wait{kRemoveEvery};
  }
}

void GameManager::KeyChecker() {
  if (RegenTimer <= 0) AvailableBombs = static_cast<int>(ObjectiveTiles(TileCode::Key).size());
}

void GameManager::SetBackKeys() {
  std::vector<Tile*> tiles = BoardTiles();
  const int open = std::min(NeededKeys - CollectedKeys, static_cast<int>(KeysPos.size()));
  for (int i = 0; i < open; ++i)
    if (Tile* tile = TileAtPosition(tiles, KeysPos[i])) tile->SetTileType(TileCode::Key);
  Invoke(&GameManager::CheckKeys, kCheckAfterRestore);
}

// Every open key that found no place on the rebuilt board counts as collected, not only when all
// of them are lost: one lost key of two would otherwise leave the level unwinnable.
void GameManager::CheckKeys() {
  if (CollectedKeys >= NeededKeys) return;
  const int onBoard = static_cast<int>(ObjectiveTiles(TileCode::Key).size());
  CollectedKeys = ObjectiveRules::DoneAfterRestore(CollectedKeys, NeededKeys, onBoard);
}

void GameManager::ShowObjectiveCounter() {
  switch (ObjectiveRules::ShownCounter(HaveKey, HaveTimeBomb)) {
    case ObjectiveRules::Counter::Keys:
      if (KeyText) KeyText->text = ObjectiveRules::CounterText(CollectedKeys, NeededKeys);
      break;
    case ObjectiveRules::Counter::Bombs:
      if (BombText) BombText->text = ObjectiveRules::CounterText(DeactiveBombs, TimeBombs);
      break;
    case ObjectiveRules::Counter::None:
      break;
  }
}

void GameManager::LowerShieldForKeys() {
  if (!HaveKey || !KeysOK || ChestOpened) return;
  if (DeactiveSheild) DeactiveSheild->SetActive(false);
  ChestOpened = true;
}

// --- Shared by keys and time bombs -----------------------------------------------------------

std::vector<Tile*> GameManager::ObjectiveTiles(int code) const {
  std::vector<Tile*> found;
  for (Tile* tile : BoardTiles())
    if (tile->GetTileType() == code) found.push_back(tile);
  return found;
}

// The bottom row by the tile's own height, so a key still falling there is taken after it lands.
Tile* GameManager::FirstAtBottom(int code) const {
  for (Tile* tile : BoardTiles())
    if (tile->GetTileType() == code && tile->gameObject().localPosition.y == 0) return tile;
  return nullptr;
}

Tile* GameManager::TileAtPosition(const std::vector<Tile*>& tiles, engine::Vec3 at) {
  for (Tile* tile : tiles)
    if (ObjectiveRules::SamePlace(tile->gameObject().Position(), at)) return tile;
  return nullptr;
}

bool GameManager::ChainInProgress() const {
  return !LiveTiles(choiceList).empty();
}

void GameManager::RemoveAtBottom(Tile* tile) {
  SingleClear(tile);
  DirectBombLineTiles.clear();
  LineClear();
  TilesAreMoving = true;
}

void GameManager::ReflectKeys(engine::Reflection& r) {
  r.Field("GeneratedKeys", GeneratedKeys, kObjectiveCounts);
  r.Field("CollectedKeys", CollectedKeys, kObjectiveCounts);
  r.Value("KeysPos", [this] { return KeysPos; });
  r.Field("ChestOpened", ChestOpened);
  r.Field("AvailableBombs", AvailableBombs, kObjectiveCounts);
  r.Value("KeyText", [this] { return KeyText ? nlohmann::json(KeyText->text) : nullptr; });
  r.Operation("AddKeys", [this] { AddKeys(); });
  r.Operation("KeyposSetter", [this] { KeyposSetter(); });
  r.Operation("KeyChecker", [this] { KeyChecker(); });
  r.Operation("SetBackKeys", [this] { SetBackKeys(); });
  r.Operation("CheckKeys", [this] { CheckKeys(); });
}
