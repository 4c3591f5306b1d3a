/*
 * Works out a win's stars, coins and label steps from plain numbers, with no state kept.
 */
#include "level/Rewards.h"

namespace Rewards {

namespace {

constexpr int kStep = 100;
constexpr int kDoubledStep = 150;

}  // namespace

int StarMoveLimit(int stars, int starCondition) {
  switch (stars) {
    case 3:
      return starCondition / 3;
    case 2:
      return starCondition / 2;
    default:
      return 0;
  }
}

// The limits are strict. A budget of 20 gives limits 6 and 10: 5 moves rate three stars, 6 rate
// two, 10 rate one.
int StarRate(int doneTurns, int starCondition) {
  for (int stars = kMaxStars; stars > 1; --stars)
    if (doneTurns < StarMoveLimit(stars, starCondition)) return stars;
  return 1;
}

int WinReward(int baseReward, int stars) {
  switch (stars) {
    case 1:
      return baseReward / 3;
    case 2:
      return baseReward / 2;
    default:
      return baseReward;
  }
}

int StoredStars(int stored, int stars) {
  if (stars >= 3) return 3;
  return stored <= stars ? stars : stored;
}

// For a reward of 250 the label shows 100, 200, 300, then 250.
int CountStep(int shown, int baseReward, bool rewarded) {
  if (shown < CountTarget(baseReward, rewarded))
    return engine::SaturatingAdd(shown, rewarded ? kDoubledStep : kStep);
  return CountTarget(baseReward, rewarded);
}

}  // namespace Rewards
