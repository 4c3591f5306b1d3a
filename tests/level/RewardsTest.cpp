#include "level/Rewards.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(RewardsTest, StarRateUsesWholeNumberDivisions) {
  struct Case {
    int budget;
    std::vector<int> starsByMoves;  // index = moves
  };
  // Three stars need moves below budget / 3, two need moves below budget / 2. For 10 the limits
  // are 3 and 5, so 2 moves earn three stars and 4 earn two. Budgets 0 and 1 divide to 0 and leave
  // one star even for 0 moves.
  const Case cases[] = {
      {10, {3, 3, 3, 2, 2, 1, 1}},
      {12, {3, 3, 3, 3, 2, 2, 1}},
      {20, {3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 1}},
      {0, {1, 1}},
      {1, {1, 1}},
  };
  for (const Case& c : cases)
    for (int moves = 0; moves < static_cast<int>(c.starsByMoves.size()); ++moves)
      EXPECT_EQ(Rewards::StarRate(moves, c.budget), c.starsByMoves[moves])
          << moves << " moves against " << c.budget;
}

// The limits the level panel shows are where the rating drops: one move below a limit still
// rates its stars, the limit itself rates fewer; a limit of 0 is a rating no win reaches.
TEST(RewardsTest, TheRatingDropsExactlyAtEachStarsMoveLimit) {
  struct Case {
    int budget;
    int three, two;  // the limits
  };
  const Case cases[] = {{0, 0, 0},  {1, 0, 0},   {2, 0, 1},     {3, 1, 1},
                        {12, 4, 6}, {20, 6, 10}, {213, 71, 106}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.budget);
    EXPECT_EQ(Rewards::StarMoveLimit(3, c.budget), c.three);
    EXPECT_EQ(Rewards::StarMoveLimit(2, c.budget), c.two);
    EXPECT_EQ(Rewards::StarMoveLimit(1, c.budget), 0);
    for (int stars = 2; stars <= Rewards::kMaxStars; ++stars) {
      const int limit = Rewards::StarMoveLimit(stars, c.budget);
      EXPECT_LT(Rewards::StarRate(limit, c.budget), stars);
      if (limit > 0) {
        EXPECT_GE(Rewards::StarRate(limit - 1, c.budget), stars);
      }
    }
  }
}

TEST(RewardsTest, CoinsByStarsAndStoredStarsNeverFall) {
  EXPECT_EQ(Rewards::BaseReward(7), 2100);
  EXPECT_EQ(Rewards::WinReward(2100, 3), 2100);
  EXPECT_EQ(Rewards::WinReward(2100, 2), 1050);
  EXPECT_EQ(Rewards::WinReward(2100, 1), 700);
  EXPECT_EQ(Rewards::WinReward(300, 1), 100);
  EXPECT_EQ(Rewards::WinReward(1000, 1), 333);
  EXPECT_EQ(Rewards::StoredStars(0, 1), 1);
  EXPECT_EQ(Rewards::StoredStars(3, 1), 3);
  EXPECT_EQ(Rewards::StoredStars(2, 2), 2);
  EXPECT_EQ(Rewards::StoredStars(1, 3), 3);
  EXPECT_EQ(Rewards::LastLevelAfterWin(9, 4), 9);
  EXPECT_EQ(Rewards::LastLevelAfterWin(4, 5), 5);
}

std::vector<int> Count(int from, int base, bool rewarded, int steps) {
  std::vector<int> shown;
  for (int i = 0; i < steps; ++i)
    shown.push_back(from = Rewards::CountStep(from, base, rewarded));
  return shown;
}

TEST(RewardsTest, RewardLabelPassesTheTargetByLessThanAStepThenSettles) {
  auto shown = Count(0, 1050, false, 13);
  EXPECT_EQ(shown.front(), 100);
  EXPECT_EQ(shown[9], 1000);
  // 1000 is still short of 1050, so a whole step of 100 is added; the next call finds the target
  // passed and returns it exactly.
  EXPECT_EQ(shown[10], 1100);
  EXPECT_EQ(shown[11], 1050);
  EXPECT_EQ(shown[12], 1050);
  // A doubling carries on from the shown value at 150 a step up to twice the reward.
  auto doubled = Count(100, 100, true, 3);
  EXPECT_EQ(doubled, (std::vector<int>{250, 200, 200}));
  EXPECT_EQ(Rewards::TournamentScore(0, 900), 0);
  EXPECT_EQ(Rewards::TournamentScore(3, 900), 2700);
}

// The level number and the shown count come from the save and the scene: at the integer's top
// the reward, its double, its count and the tournament's score stop there instead of wrapping.
TEST(RewardsTest, EverySumStopsAtTheIntegersTop) {
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(Rewards::BaseReward(kMax / 300 + 1), kMax);
  EXPECT_EQ(Rewards::BaseReward(120), 36000);
  EXPECT_EQ(Rewards::CountTarget(kMax / 2 + 1, true), kMax);
  EXPECT_EQ(Rewards::CountStep(kMax - 50, kMax, false), kMax);
  EXPECT_EQ(Rewards::CountStep(kMax - 50, kMax / 2 + 1, true), kMax);
  EXPECT_EQ(Rewards::TournamentScore(8, kMax / 4), kMax);
}

TEST(RewardsTest, DoublingCountStartsAgainOnANewDay) {
  EXPECT_EQ(Rewards::DoublingsToday(4, 20261223, 20261223), 4);
  EXPECT_EQ(Rewards::DoublingsToday(5, 20261222, 20261223), 0);
  EXPECT_EQ(Rewards::DoublingsToday(5, 0, 20261223), 0);
}

}  // namespace
