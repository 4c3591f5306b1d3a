// Operations the board calls whose owners are built in later work. Each body stays empty until
// its subsystem replaces it; the comment names that subsystem.
#include "board/GameManager.h"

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
