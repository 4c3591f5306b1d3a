// GameManager: the time bombs and the tap bomb. Every counted move takes one from each time
// bomb's count; a bomb that runs out explodes on the hero, one that reaches the bottom row is
// defused. Both ends count towards the objective. A tap bomb clears itself and its neighbours.
#include <algorithm>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "objectives/ObjectiveRules.h"

namespace {

constexpr double kRemoveEvery = 1.0;    // seconds between two defusals
constexpr double kRecordEvery = 1.0;    // seconds between two records and recounts
constexpr float kExplosionLock = 1.5f;  // seconds the board refuses input after an explosion
constexpr float kExplosionHold = 0.3f;  // seconds the enemy's animation is held
constexpr double kBombHitDelay = 2.0;
constexpr float kDefuseLock = 0.5f;
constexpr double kTapBombPause = 1.0;  // seconds before the next tap bomb may go off

}  // namespace

void GameManager::AddTimeBomb() {
  if (GeneratedBombs >= TimeBombs) return;
  auto columns = engine().FindObjectsOfType<Line>();
  // Only rows that are neither key nor bomb can take one; none left would draw for ever.
  auto free = [](const Line& line) {
    int n = 0;
    for (int r = ObjectiveRules::kBombRows.first; r <= ObjectiveRules::kBombRows.last; ++r) {
      const Tile* tile = r < static_cast<int>(line.items.size()) ? line.items[r].Get() : nullptr;
      if (tile && tile->GetTileType() != TileCode::Key && tile->GetTileType() != TileCode::TimeBomb)
        ++n;
    }
    return n;
  };
  int room = 0;
  for (Line* line : columns)
    room += free(*line);
  if (room < TimeBombs - GeneratedBombs) return;
  while (GeneratedBombs < TimeBombs) {
    for (Line* line : columns) {
      if (Rng().Range(0, ObjectiveRules::kBombChance) != ObjectiveRules::kChanceHit) continue;
      if (GeneratedBombs >= TimeBombs) continue;
      const int row =
          Rng().Range(ObjectiveRules::kBombRows.first, ObjectiveRules::kBombRows.last + 1);
      Tile* tile = row < static_cast<int>(line->items.size()) ? line->items[row].Get() : nullptr;
      if (!tile || TileCode::IsObjectivePiece(tile->GetTileType())) continue;
      tile->SetTileType(TileCode::TimeBomb);
      GeneratedBombs += 1;
    }
  }
}

engine::Routine GameManager::tileposSetter(int type) {
  for (;;) {
    std::vector<Tile*> found = ObjectiveTiles(type);
    const int recorded =
        std::min({GeneratedBombs, static_cast<int>(found.size()), static_cast<int>(Tpos.size()),
                  static_cast<int>(BombTurns.size())});
    for (int i = 0; i < recorded; ++i) {
      Tpos[i] = found[i]->gameObject().Position();
      BombTurns[i] = found[i]->WaitTurns;
    }
    co_await engine::Wait{kRecordEvery};
  }
}

engine::Routine GameManager::BombRemover() {
  for (;;) {
    while (ChainInProgress())
      co_await engine::NextFrame{};
    if (Tile* bomb = FirstAtBottom(TileCode::TimeBomb)) {
      DeactiveBombs += 1;
      RemoveAtBottom(bomb);
      PlayerWaitDelay += kDefuseLock;
    }
    co_await engine::Wait{kRemoveEvery};
  }
}

// Time bombs can be chained like colours; a chain of them takes them off the board without a
// defusal, and the objective would wait for them for ever. Whatever bombs the board lost count as
// gone, as a rebuild's lost ones do (the rebuild's own pause is left to Checktiles).
engine::Routine GameManager::tileChecker(int type) {
  for (;;) {
    if (RegenTimer <= 0) {
      AvailableKeys = static_cast<int>(ObjectiveTiles(type).size());
      if (HaveTimeBomb && type == TileCode::TimeBomb)
        DeactiveBombs = ObjectiveRules::DoneAfterRestore(DeactiveBombs, TimeBombs, AvailableKeys);
    }
    co_await engine::Wait{kRecordEvery};
  }
}

// Walks the tile list of the last search or rebuild, so bombs a rebuild put back count down too.
void GameManager::UpdateTimeBombs() {
  for (Tile* bomb : LiveTiles(t)) {
    if (bomb->GetTileType() != TileCode::TimeBomb) continue;
    if (bomb->WaitTurns >= 2) {
      bomb->WaitTurns -= 1;
      continue;
    }
    TilesAreMoving = true;
    StartCoroutine(SetWaitDelay(kExplosionLock));
    ETimer = kExplosionHold;
    Invoke(&GameManager::ApplyDamageOnPlayer, kBombHitDelay);
    DeactiveBombs += 1;
    PlayOneShot(BombSFX);
    ShowEffect(TimeBombEffect, bomb->gameObject().Position());
    DamageFromBomb = true;
    SingleClear(bomb);
    DirectBombLineTiles.clear();
    LineClear();
  }
}

void GameManager::Checktiles() {
  if (DeactiveBombs >= TimeBombs) return;
  const int onBoard = static_cast<int>(ObjectiveTiles(TileCode::TimeBomb).size());
  DeactiveBombs = ObjectiveRules::DoneAfterRestore(DeactiveBombs, TimeBombs, onBoard);
}

void GameManager::AddBombs() {
  auto columns = engine().FindObjectsOfType<Line>();
  for (size_t c = 1; c < columns.size(); c += 2) {
    Line& line = *columns[c];
    std::vector<int> rows;  // the rows a tap bomb may take: those without a key
    for (int r = ObjectiveRules::kTapBombRows.first; r <= ObjectiveRules::kTapBombRows.last; ++r)
      if (r < static_cast<int>(line.items.size()) && line.items[r] &&
          line.items[r]->GetTileType() != TileCode::Key)
        rows.push_back(r);
    if (rows.empty()) continue;  // drawing again would never end
    int row = 0;
    do {
      row = Rng().Range(ObjectiveRules::kTapBombRows.first, ObjectiveRules::kTapBombRows.last + 1);
    } while (std::find(rows.begin(), rows.end(), row) == rows.end());
    line.items[row]->SetTileType(TileCode::TapBomb);
  }
}

void GameManager::BombExplode(int TileId) {
  if (IsRemovingTimeBomb) return;
  Tile* bomb = TileWithID(TileId);
  if (!bomb) return;
  IsRemovingTimeBomb = true;
  Invoke(&GameManager::TimeBombReset, kTapBombPause);
  FirstTile = bomb;
  DirectBombLineTiles.clear();
  DirectBombLineTiles.emplace_back(bomb);
  const int cols = static_cast<int>(lineList.size());
  const int rows = bomb->lineScript ? static_cast<int>(bomb->lineScript->items.size()) : 0;
  for (BoardRules::Cell n : BoardRules::NeighbourCells({bomb->Column(), bomb->idx}, cols, rows)) {
    Line* line = lineList[n.x].Get();
    Tile* near =
        line && n.y < static_cast<int>(line->items.size()) ? line->items[n.y].Get() : nullptr;
    if (!near || TileCode::IsObjectivePiece(near->GetTileType())) continue;
    DirectBombLineTiles.emplace_back(near);
  }
  LineClear();
  // The clear starts a fall like any other; the board waits for it as it does after a chain.
  TilesAreMoving = true;
  PlayOneShot(BombSFX);
}

void GameManager::TimeBombReset() {
  IsRemovingTimeBomb = false;
}

Tile* GameManager::TileWithID(int id) const {
  for (Tile* tile : BoardTiles())
    if (tile->ID == id) return tile;
  return nullptr;
}

void GameManager::ShowEffect(const engine::Template* effect, engine::Vec3 at) {
  if (!effect || !grid) return;
  engine::GameObject& copy = engine().Instantiate(*effect, grid.Get());
  copy.localPosition = {};
  copy.localScale = engine::Vec3::One();
  copy.SetPosition(at);
}

void GameManager::ReflectTimeBombs(engine::Reflection& r) {
  r.Field("GeneratedBombs", GeneratedBombs, kObjectiveCounts);
  r.Field("DeactiveBombs", DeactiveBombs, kObjectiveCounts);
  r.Value("Tpos", [this] { return Tpos; });
  r.Value("BombTurns", [this] { return BombTurns; });
  r.Field("AvailableKeys", AvailableKeys, kObjectiveCounts);
  r.Field("IsRemovingTimeBomb", IsRemovingTimeBomb);
  r.Value("BombText", [this] { return BombText ? nlohmann::json(BombText->text) : nullptr; });
  r.Operation("AddTimeBomb", [this] { AddTimeBomb(); });
  r.Operation("UpdateTimeBombs", [this] { UpdateTimeBombs(); });
  r.Operation("Checktiles", [this] { Checktiles(); });
  r.Operation("AddBombs", [this] { AddBombs(); });
  r.Operation("BombExplode", engine::Arg::Int,
              [this](const nlohmann::json& j) { BombExplode(j.get<int>()); });
  r.Operation("TimeBombReset", [this] { TimeBombReset(); });
}
