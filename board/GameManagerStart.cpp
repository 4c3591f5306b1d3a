// GameManager: the board's part of the level start, and the controller's own engine steps.
#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Tile.h"

engine::Ref<GameManager> GameManager::Instance;
bool GameManager::IsMoving = false;  // owned by the turn loop

namespace {

// Until the turn loop hands out each enemy's moves, the player's turn simply never runs out.
constexpr float kPlayableTurns = 9999;

}  // namespace

void GameManager::Awake() {
  Instance = this;
}

void GameManager::OnDestroy() {
  if (Instance.Raw() == this) Instance = nullptr;
}

void GameManager::Start() {
  // Statics outlive the scene; a reloaded battle starts them afresh.
  CurrentMatchedType = 0;
  CurrentMatchedTypeCount = 0;
  IsMoving = false;
  StartBoard();
  Tstate = PTurn;
  GameStarted = true;
  BasePlayerTurns = kPlayableTurns;
}

// The board's steps of the level start, in their order.
void GameManager::StartBoard() {
  FirstTile = nullptr;
  choiceList.clear();
  InitArena();
  t.clear();
  for (Tile* tile : BoardTiles())
    t.emplace_back(tile);
  if (t.size() > 6)
    BaseDistance =
        BoardRules::AdjacencyThreshold(t[0]->gameObject().Position(), t[6]->gameObject().Position(),
                                       t[2]->gameObject().Position());
  FindMatch();
  IsTileKey = false;
  DisableColor = {1, 1, 1, 0.1f};
  if (NomatchPanel) NomatchPanel->SetActive(false);
  CurrentType = 0;
}
