// GameManager: the direction bomb a long chain leaves, which clears its zig-zag row and its
// column when pressed, and the colour prizes, which clear every tile of one colour. Neither
// clear is a move: no turn and no time bomb counts down.
#include <algorithm>

#include "board/GameManager.h"
#include "board/Glow.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/PlayerPrefs.h"
#include "level/LessonRules.h"
#include "objectives/ObjectiveRules.h"
#include "progression/SaveKeys.h"

namespace {

constexpr float kBombRemoveTime = 1;  // seconds a new drag leaves the clear marks alone

}  // namespace

// The tile now standing where the long chain ended takes the bomb; a key or time bomb there keeps
// its place and the next tile of the list takes it. The next one that is neither, so a second
// key or bomb in a row is never lost to the bomb.
void GameManager::SetDirectionBomb() {
  IsBombGenerationInOrder = false;
  std::vector<Tile*> tiles = LiveTiles(t);
  auto at = std::find_if(tiles.begin(), tiles.end(), [this](Tile* tile) {
    return ObjectiveRules::SamePlace(tile->gameObject().Position(), Match5Pos);
  });
  at = std::find_if(at, tiles.end(),
                    [](Tile* tile) { return !TileCode::IsObjectivePiece(tile->GetTileType()); });
  if (at != tiles.end()) (*at)->SetTileType(TileCode::DirectionBomb);
}

void GameManager::RemoveDirection(int id) {
  Tile* bomb = TileWithID(id);
  // A press reaches here from the bomb itself; anything else has no row or column to clear.
  if (!bomb || bomb->GetTileType() != TileCode::DirectionBomb) return;
  DirectBombLineTiles.clear();
  // Level 1's lesson holds its bombs back until their step: the press changes nothing, and above
  // all it must not lock the board for a fall that never comes.
  const int level = Prefs().GetInt(SaveKeys::LevelNumber);
  if (LessonRules::HoldsBombsBack(level, TutNumber)) return;
  if (LessonRules::IsLessonLevel(level)) {
    Hide(Tut06);
    Hide(TutBackDisable);
  }
  t.clear();
  for (Tile* tile : BoardTiles())
    t.emplace_back(tile);
  DirectBombLines.clear();
  for (auto& line : lineList)
    if (line) DirectBombLines.push_back(line);
  BombRemoveTime = kBombRemoveTime;
  const float a = bomb->gameObject().Position().y;
  ShowEffect(DirBombEffect,
             DirBomb ? DirBomb->gameObject().Position() : bomb->gameObject().Position());
  const int idx = bomb->Column();
  for (int i = 0; i < static_cast<int>(DirectBombLines.size()); ++i)
    for (Tile* tile : LiveTiles(DirectBombLines[i]->items)) {
      if (TileCode::IsObjectivePiece(tile->GetTileType())) continue;
      if (tile->GetTileType() == TileCode::DirectionBomb && i != idx) continue;
      if (ObjectiveRules::InDirectionRow(a, tile->gameObject().Position().y, dif))
        DirectBombLineTiles.emplace_back(tile);
    }
  for (Tile* tile : LiveTiles(lineList[idx]->items))
    if (!TileCode::IsObjectivePiece(tile->GetTileType()) &&
        tile->GetTileType() != TileCode::DirectionBomb)
      DirectBombLineTiles.emplace_back(tile);
  PlayOneShot(BombSFX);
  for (Glow* glow : engine().FindObjectsOfType<Glow>())
    engine().Destroy(&glow->gameObject());
  for (Tile* tile : LiveTiles(t))
    tile->SetColor(engine::Color::White());
  // The blast shows along every tile it takes, not only on the bomb.
  for (Tile* tile : LiveTiles(DirectBombLineTiles))
    ShowEffect(explosionPrefab, tile->gameObject().Position());
  LineClear();
  TilesAreMoving = true;
}

// Nothing in play sets Matche4Pos yet; the prize goes where it points.
void GameManager::SetPrizeMatch() {
  t.clear();
  for (Tile* tile : BoardTiles())
    t.emplace_back(tile);
  std::vector<Tile*> tiles = LiveTiles(t);
  auto at = std::find_if(tiles.begin(), tiles.end(), [this](Tile* tile) {
    return ObjectiveRules::SamePlace(tile->gameObject().Position(), Matche4Pos);
  });
  at = std::find_if(at, tiles.end(),
                    [](Tile* tile) { return tile->GetTileType() != TileCode::Key; });
  if (at != tiles.end()) (*at)->SetTileType(TileCode::FirstPrize + CurrentMatchedType);
}

// One pass in scene order: the prize first, then every tile still of the colour when its turn
// comes. A refilled tile may take the colour again; the pass does not come back for it.
void GameManager::RemoveMatches(int ClearIndex, int PrizeTileID) {
  Tile* prize = TileWithID(PrizeTileID);
  if (!prize || !TileCode::IsPrize(prize->GetTileType()) || !TileCode::IsColour(ClearIndex)) return;
  DoAutoClear(prize);
  for (Tile* tile : BoardTiles())
    if (tile->GetTileType() == ClearIndex && !tile->isMove) DoAutoClear(tile);
  t.clear();
  for (Tile* tile : BoardTiles())
    t.emplace_back(tile);
  TilesAreMoving = true;
}

void GameManager::ReflectDirectionBombs(engine::Reflection& r) {
  r.Value("DirectBombLineTiles", [this] { return TileIds(DirectBombLineTiles); });
  r.Value("DirectBombLines", [this] {
    nlohmann::json ids = nlohmann::json::array();
    for (auto& line : DirectBombLines)
      if (line) ids.push_back(line->idx);
    return ids;
  });
  r.Value("DirBomb", [this] { return DirBomb ? nlohmann::json(DirBomb->ID) : nullptr; });
  r.Field("BombRemoveTime", BombRemoveTime);
  r.Field("Matche4Pos", Matche4Pos);
  r.Operation("SetDirectionBomb", [this] { SetDirectionBomb(); });
  r.Operation("RemoveDirection", engine::Arg::Int,
              [this](const nlohmann::json& j) { RemoveDirection(j.get<int>()); });
  r.Operation("SetPrizeMatch", [this] { SetPrizeMatch(); });
  r.Operation("RemoveMatches", engine::Arg::IntPair,
              [this](const nlohmann::json& j) { RemoveMatches(j[0].get<int>(), j[1].get<int>()); });
}
