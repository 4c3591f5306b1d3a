// Operations the board calls whose owners are built in later work. Each body stays empty until
// its subsystem replaces it; the comment names that subsystem.
#include "board/GameManager.h"
#include "combat/NpcControl.h"

// Turns (combat): raises the enemy's rage, needs the current enemy's WaitingTurns.
void GameManager::IncreaseEnemyTurn() {}

// Turns (combat): the current enemy's health; until enemies exist none can be dead.
bool GameManager::EnemyHealthAboveZero() const {
  return true;
}

// Damage rules (combat): the hero's ordinary and heavy hit on the enemy.
void GameManager::ApplyDamageOnEnemy() {}
void GameManager::ApplyHeavyDamageOnEnemy() {}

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

// Turns (combat): the player's moves against the current enemy, and the hand-over to the next
// enemy when one dies.
void GameManager::SetPlayerTurns() {
  if (ActiveEnemy >= 0 && ActiveEnemy < static_cast<int>(Enemies.size()) && Enemies[ActiveEnemy])
    BasePlayerTurns = static_cast<float>(Enemies[ActiveEnemy]->WaitingTurns);
}
void GameManager::GoToNextEnemy() {}
// Turns (combat): waits and changes nothing; the level start starts it.
engine::Routine GameManager::RandomMonsterAttack(float delayTime) {
  co_await engine::Wait{delayTime};
}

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
