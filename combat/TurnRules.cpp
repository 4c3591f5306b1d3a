/*
 * Holds the arithmetic of the battle's turns and keeps no state: rage, remaining moves and the
 * boss's roll are passed in, and the caller stores the results.
 */
#include "combat/TurnRules.h"

#include "engine/Format.h"
#include "engine/Math.h"

namespace TurnRules {

namespace {

constexpr double kAttackDelay = 1.8;
constexpr double kBossAttackDelay = 1.9;
constexpr double kBossOtherDelay = 1.5;

// The moves the player has after the current one.
float MovesAfterThis(float basePlayerTurns) {
  return basePlayerTurns - 1;
}

}  // namespace

float NextRage(float rage, int waitingTurns) {
  // With 3 waiting turns rage runs 0, 1, 2, 0.
  return rage < static_cast<float>(waitingTurns - 1) ? rage + 1 : 0;
}

float RageFill(float rage, int waitingTurns) {
  // Also avoids dividing by zero at 1. With 3 waiting turns, rage 1 fills half the bar.
  if (waitingTurns <= 1) return 1;
  return rage / static_cast<float>(waitingTurns - 1);
}

float Approach(float current, float target, float rate, float frameSeconds) {
  // The clamp stops a long frame from overshooting the target.
  return current + (target - current) * engine::Clamp01(rate * frameSeconds);
}

std::string TurnCounterText(float basePlayerTurns) {
  float left = MovesAfterThis(basePlayerTurns);
  return left >= 0 ? engine::FloatText(left) : "0";
}

bool StrikesAfterNextMove(float basePlayerTurns) {
  return basePlayerTurns > 0 && MovesAfterThis(basePlayerTurns) <= 0;
}

ScheduledAction OrdinaryAction() {
  return {EnemyAction::Attack, kAttackDelay};
}

ScheduledAction BossAction(int roll, float health, float maxHealth) {
  if (roll == 0) return {EnemyAction::Defence, kBossOtherDelay};
  // Matters when maxHealth is 0, where the half-health test alone would pass. With 200, rolls 1
  // and 2 heal at 100 but attack at 101.
  bool wounded = health != maxHealth;
  if ((roll == 1 || roll == 2) && wounded && health <= 0.5f * maxHealth)
    return {EnemyAction::Health, kBossOtherDelay};
  return {EnemyAction::Attack, kBossAttackDelay};
}

}  // namespace TurnRules
