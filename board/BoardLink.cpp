/*
 * Forwards what the board's pieces do to the battle controller, so that they need only these
 * functions and not the controller's class. No state is kept here: calls go straight to the
 * controller's methods and fields. The chain is handed out by reference, so a change made through
 * it changes the controller's own list.
 */
#include "board/BoardLink.h"

#include "board/GameManager.h"
#include "board/PuzzleArea.h"
#include "board/Tile.h"

namespace BoardLink {

void BeginDrag(GameManager& gm, const engine::PointerEvent& e) {
  gm.OnBeginDrag(e);
}

void Drag(GameManager& gm, const engine::PointerEvent& e) {
  gm.OnDrag(e);
}

void EndDrag(GameManager& gm, const engine::PointerEvent& e) {
  gm.OnEndDrag(e);
}

void LeaveBoard(GameManager& gm, const engine::PointerEvent& e) {
  gm.OnPointerUp(e);
}

void Offer(GameManager& gm, Tile& tile) {
  gm.ChoiceCell(&tile, tile.Column(), tile.idx, tile.GetTileType(), tile.isMove);
}

void HoldKey(bool held) {
  // The flag belongs to the class, not to one controller, so none is passed in.
  GameManager::IsTileKey = held;
}

void PressPrize(GameManager& gm, int colour, int tileId) {
  gm.RemoveMatches(colour, tileId);
}

void PressDirectionBomb(GameManager& gm, Tile& bomb) {
  // Set before the call, so DirBomb already names this bomb while RemoveDirection runs.
  gm.DirBomb = &bomb;
  gm.RemoveDirection(bomb.ID);
}

void ReleaseTapBomb(GameManager& gm, int tileId) {
  gm.BombExplode(tileId);
}

void CameToRest(GameManager& gm) {
  gm.TileCameToRest();
}

std::vector<engine::Ref<Tile>>& Chain(GameManager& gm) {
  return gm.choiceList;
}

const std::vector<engine::Ref<Tile>>& Chain(const GameManager& gm) {
  return gm.choiceList;
}

void ReflectReference(engine::Reflection& r, std::string_view name,
                      engine::Ref<GameManager>& controller) {
  r.Field(name, controller);
}

Size BoardSize(const GameManager& gm) {
  return {gm.totalCols, gm.totalRows};
}

void TakeBoard(GameManager& gm, PuzzleArea& input, engine::GameObject& grid,
               const std::vector<engine::GameObject*>& anchors, engine::Vec3 cellSize) {
  input.gameManager = &gm;
  gm.grid = &grid;
  gm.cellSize = cellSize;
  // Appends in column order; a second call would add to the list, not replace it.
  for (engine::GameObject* anchor : anchors)
    gm.LinePos.emplace_back(anchor);
}

}  // namespace BoardLink
