// Operations the board calls whose owners are built in later work. Each body stays empty until
// its subsystem replaces it; the comment names that subsystem.
#include "board/GameManager.h"

// Lessons (level flow): shows the next lesson step after Delay seconds.
void GameManager::NextTut(float) {}

// Keys (objectives): puts the open keys back after a rebuild.
void GameManager::SetBackKeys() {}

// Time bombs (objectives): the countdown, the completion check and the tap bomb.
void GameManager::UpdateTimeBombs() {}
void GameManager::Checktiles() {}
void GameManager::BombExplode(int) {}

// Direction bombs and prizes (objectives).
void GameManager::SetDirectionBomb() {}
void GameManager::RemoveDirection(int) {}
void GameManager::RemoveMatches(int, int) {}

// Keys (objectives): placing, recording, collecting and recounting the keys.
void GameManager::AddKeys() {}
void GameManager::KeyposSetter() {}
engine::Routine GameManager::KeyRemover() {
  co_return;
}
void GameManager::KeyChecker() {}

// Time bombs (objectives): placing, recording, defusing and recounting the bombs.
void GameManager::AddTimeBomb() {}
engine::Routine GameManager::tileposSetter(int) {
  co_return;
}
engine::Routine GameManager::BombRemover() {
  co_return;
}
engine::Routine GameManager::tileChecker(int) {
  co_return;
}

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
