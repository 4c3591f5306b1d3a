/*
 * Passes drags on the board to the GameManager and reports a pointer that leaves the area as a
 * release, through OnPointerUp. Without a gameManager the events are dropped.
 */
#include "board/PuzzleArea.h"

#include "board/GameManager.h"

void PuzzleArea::OnBeginDrag(const engine::PointerEvent& e) {
  if (gameManager) gameManager->OnBeginDrag(e);
}

void PuzzleArea::OnDrag(const engine::PointerEvent& e) {
  if (gameManager) gameManager->OnDrag(e);
}

void PuzzleArea::OnEndDrag(const engine::PointerEvent& e) {
  if (gameManager) gameManager->OnEndDrag(e);
}

void PuzzleArea::OnPointerExit(const engine::PointerEvent& e) {
  if (gameManager) gameManager->OnPointerUp(e);
}

void PuzzleArea::Reflect(engine::Reflection& r) {
  r.Field("gameManager", gameManager);
}
