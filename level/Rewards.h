#pragma once

#include "engine/Math.h"

// What a finished battle pays, as plain functions over plain values. Each sum stops at the
// integer's ends: the level number and the shown count come from the save and the scene.
namespace Rewards {

// Stars the battle gives after `doneTurns` counted moves against a budget of `starCondition`:
// both thirds and halves are whole-number divisions, so budgets of 0 and 1 always give one.
int StarRate(int doneTurns, int starCondition);
// The counted moves a win must stay below to rate `stars` (a third of the budget for three, a
// half for two); 0 for one star, which every win rates. StarRate is read off these limits, so
// what the level panel promises is what the battle pays.
int StarMoveLimit(int stars, int starCondition);
inline constexpr int kMaxStars = 3;

// The full reward of a level, before the stars reduce it.
inline int BaseReward(int levelNumber) {
  return engine::SaturatingMul(levelNumber, 300);
}
// The coins a win pays by its stars: all of it for three, a half for two, a third for one.
int WinReward(int baseReward, int stars);
// Stored stars never go down on a replay.
int StoredStars(int stored, int stars);
// "LastLevel" only ever rises.
inline int LastLevelAfterWin(int stored, int levelIdx) {
  return levelIdx >= stored ? levelIdx : stored;
}

// One step of the counted-up reward label: +100 per step (+150 once doubled) up to the target,
// which the label may pass by less than a step for one step before settling on it.
int CountStep(int shown, int baseReward, bool rewarded);
inline int CountTarget(int baseReward, bool rewarded) {
  return rewarded ? engine::SaturatingMul(2, baseReward) : baseReward;
}
inline int TournamentScore(int val, int shown) {
  return engine::SaturatingMul(val, shown);
}

// Doubling videos allowed per local calendar day.
inline constexpr int kDoublingsPerDay = 5;
// "DoubleTimes" as it stands on `today` (a day number such as 20261223): a new day starts the
// count again.
inline int DoublingsToday(int storedCount, int storedDay, int today) {
  return storedDay == today ? storedCount : 0;
}

}  // namespace Rewards
