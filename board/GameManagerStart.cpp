// GameManager: the board's part of the level start.
#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Tile.h"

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
  DisableColor = {1, 1, 1, 0.1f};
  if (NomatchPanel) NomatchPanel->SetActive(false);
  CurrentType = 0;
}
