// GameManager: the flood-fill clear, the no-move check and the rebuild of the board.
#include <algorithm>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"

namespace {

constexpr double kRebuildDelay = 1.0;
constexpr float kRegenPause = 2.0f;
constexpr double kBombCheckDelay = 2.0;

bool Contains(const std::vector<Tile*>& list, const Tile* tile) {
  return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

void GameManager::DoAutoClear(Tile* start) {
  if (!start) return;
  InitNears();
  std::vector<Tile*> visited{start}, stack;
  int code = start->GetTileType();
  choiceList.emplace_back(start);
  if (code == TileCode::Key) {
    choiceList.clear();
  } else {
    for (Tile* near : LiveTiles(start->nearTiles)) {
      visited.push_back(near);
      if (near->GetTileType() != code) continue;
      stack.push_back(near);
      choiceList.emplace_back(near);
    }
  }
  while (!stack.empty()) {
    Tile* tile = stack.back();
    stack.pop_back();
    for (Tile* near : LiveTiles(tile->nearTiles)) {
      if (Contains(visited, near)) continue;
      visited.push_back(near);
      if (near->GetTileType() != code) continue;
      stack.push_back(near);
      if (!Contains(LiveTiles(choiceList), near)) choiceList.emplace_back(near);
    }
  }
  for (Tile* tile : LiveTiles(choiceList))
    tile->isMove = true;
  SortAllColumns();
  choiceList.clear();
}

void GameManager::FindMatch() {
  MatchAvailable = false;
  t.clear();
  for (Tile* tile : BoardTiles())
    t.emplace_back(tile);
  MatchAvailable = BoardRules::HasChainOfThree(SearchInfo(LiveTiles(t)), BaseDistance);
  if (MatchAvailable) return;
  Invoke(&GameManager::ResetPuzzle, kRebuildDelay);
  if (NomatchPanel) NomatchPanel->SetActive(true);
}

void GameManager::ResetPuzzle() {
  L.clear();
  for (Line* column : engine().FindObjectsOfType<Line>())
    L.emplace_back(column);
  if (NomatchPanel) NomatchPanel->SetActive(false);
  for (auto& column : L)
    if (column) engine().Destroy(&column->gameObject());
  // A chain drawn across the old board went with it: its line must not stay over the new one.
  DrawPolyLine();
  Regenerate();
}

void GameManager::Regenerate() {
  RegenTimer = kRegenPause;
  // A fall still running went with the old tiles; its end would never come to open the board.
  TilesAreMoving = false;
  // A direction bomb armed by a chain whose fall the rebuild cut short belongs to the old board.
  IsBombGenerationInOrder = false;
  InitArena();
  // Walks of `t` before the next no-move check must see the new board, not removed tiles.
  t.clear();
  for (Tile* tile : BoardTiles())
    t.emplace_back(tile);
  if (HaveKey && CollectedKeys < NeededKeys) SetBackKeys();
  if (HaveTimeBomb && DeactiveBombs < TimeBombs) SetBacktiles(TileCode::TimeBomb);
  // A rebuilt board without a chain leaves nothing to draw, so no fall would ever end to search
  // it: search it now, and a dead rebuild is rebuilt again.
  FindMatch();
}

void GameManager::SetBacktiles(int type) {
  std::vector<Tile*> tiles = BoardTiles();
  int open = TimeBombs - DeactiveBombs;
  for (int i = 0; i < open && i < static_cast<int>(Tpos.size()); ++i) {
    Tile* tile = TileAtPosition(tiles, Tpos[i]);
    if (!tile) continue;
    tile->SetTileType(type);
    if (i < static_cast<int>(BombTurns.size())) tile->WaitTurns = BombTurns[i];
  }
  Invoke(&GameManager::Checktiles, kBombCheckDelay);
}

void GameManager::ReflectRegeneration(engine::Reflection& r) {
  r.Field("NomatchPanel", NomatchPanel);
  r.Field("MatchAvailable", MatchAvailable);
  r.Field("RegenTimer", RegenTimer);
  r.Operation("FindMatch", [this] { FindMatch(); });
  r.Operation("ResetPuzzle", [this] { ResetPuzzle(); });
  r.Operation("Regenerate", [this] { Regenerate(); });
}
