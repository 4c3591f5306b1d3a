/*
 * Passes drag and pointer-exit events on the board to the game manager through BoardLink.
 * BoardLink takes the manager by reference, so each handler checks for one first and drops the
 * event when there is none.
 */
#include "board/PuzzleArea.h"

#include "board/BoardLink.h"

void PuzzleArea::OnBeginDrag(const engine::PointerEvent& e) {
  if (GameManager* gm = gameManager.Get()) BoardLink::BeginDrag(*gm, e);
}

void PuzzleArea::OnDrag(const engine::PointerEvent& e) {
  if (GameManager* gm = gameManager.Get()) BoardLink::Drag(*gm, e);
}

void PuzzleArea::OnEndDrag(const engine::PointerEvent& e) {
  if (GameManager* gm = gameManager.Get()) BoardLink::EndDrag(*gm, e);
}

void PuzzleArea::OnPointerExit(const engine::PointerEvent& e) {
  if (GameManager* gm = gameManager.Get()) BoardLink::LeaveBoard(*gm, e);
}

void PuzzleArea::Reflect(engine::Reflection& r) {
  BoardLink::ReflectReference(r, "gameManager", gameManager);
}
