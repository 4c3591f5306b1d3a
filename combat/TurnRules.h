#pragma once

#include <string>

// The battle's turn rules as plain functions over plain values: rage, the turn counter, the
// boss's choice of action. The controller's frame step sequences them.
namespace TurnRules {

// Rage after one more counted move: it climbs to WaitingTurns - 1 and then starts again.
float NextRage(float rage, int waitingTurns);
// Where the rage bar's fill heads: full for enemies that act after every move.
float RageFill(float rage, int waitingTurns);
// One frame of a fill or a fade moving toward its target by clamp01(rate × frame time) of the
// remaining difference.
float Approach(float current, float target, float rate, float frameSeconds);

// The enemy's turn counter: the moves left after this one, "0" on the last.
std::string TurnCounterText(float basePlayerTurns);
// The player's next move is the last before the enemy strikes: the counter reads "0" and the
// strike is still one move away (not yet the enemy's turn, when no moves are left at all).
bool StrikesAfterNextMove(float basePlayerTurns);

enum class EnemyAction { Attack, Defence, Health };
struct ScheduledAction {
  EnemyAction action = EnemyAction::Attack;
  double delay = 0;  // game seconds after the turn passed to the enemy
};
// An ordinary enemy always attacks.
ScheduledAction OrdinaryAction();
// A boss by its roll r in [0, 10): defends on 0, heals on 1 or 2 when at or below half health
// (and wounded), attacks otherwise.
ScheduledAction BossAction(int roll, float health, float maxHealth);

// The hero stops this close to the current enemy and walks at this pace until then.
inline constexpr float kArrivalDistance = 0.82f;
inline constexpr float kWalkSecondsPerUnit = 1.6f;

}  // namespace TurnRules
