// Operations the board calls whose owners are built in later work. Each body stays empty until
// its subsystem replaces it; the comment names that subsystem.
#include "board/GameManager.h"

// Lessons (level flow): shows the next lesson step after Delay seconds.
void GameManager::NextTut(float) {}

// Lessons and dialogs (level flow).
void GameManager::ShowTut() {}
void GameManager::ShowSoldierTut() {}
void GameManager::ShowMageTut() {}
void GameManager::ShowDragonTut() {}
void GameManager::ShowKeyTut() {}
void GameManager::ShowBombTut() {}
void GameManager::ApplyTutorialBoard() {}
void GameManager::SetLevelDialogs() {}
engine::Routine GameManager::ShowDialog() {
  co_return;
}
