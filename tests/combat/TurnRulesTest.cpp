/*
 * Checks the functions that decide a battle's turns: how rage climbs and fills its bar, what the
 * turn counter says, and which action a boss or an ordinary enemy takes after what delay. The
 * tests pass plain numbers and build no engine.
 */
#include "combat/TurnRules.h"

#include <gtest/gtest.h>

namespace {

using TurnRules::EnemyAction;

TEST(TurnRulesTest, RageClimbsToOneBelowWaitingTurnsThenRestarts) {
  float rage = 0;
  std::vector<float> seen;
  // Each result is fed back in, so with three waiting turns 0 gives 1, 1 gives 2, and 2 restarts
  // at 0.
  for (int move = 0; move < 4; ++move)
    seen.push_back(rage = TurnRules::NextRage(rage, 3));
  EXPECT_EQ(seen, (std::vector<float>{1, 2, 0, 1}));
  EXPECT_FLOAT_EQ(TurnRules::NextRage(0, 1), 0);
  // The bar is rage over waiting turns less one: 1 of 3 gives 1/2. With one or zero waiting turns
  // that divisor is not positive, and the bar counts as full.
  EXPECT_FLOAT_EQ(TurnRules::RageFill(1, 3), 0.5f);
  EXPECT_FLOAT_EQ(TurnRules::RageFill(2, 3), 1);
  EXPECT_FLOAT_EQ(TurnRules::RageFill(0, 1), 1);
  EXPECT_FLOAT_EQ(TurnRules::RageFill(0, 0), 1);
}

TEST(TurnRulesTest, CounterShowsMovesLeftAfterThisOne) {
  EXPECT_EQ(TurnRules::TurnCounterText(3), "2");
  EXPECT_EQ(TurnRules::TurnCounterText(2), "1");
  EXPECT_EQ(TurnRules::TurnCounterText(1), "0");
  EXPECT_EQ(TurnRules::TurnCounterText(0), "0");
  // Fractions are kept, without trailing zeros.
  EXPECT_EQ(TurnRules::TurnCounterText(2.5f), "1.5");
}

TEST(TurnRulesTest, BossChoosesByRollAndHealth) {
  struct Case {
    int roll;
    float health;
    EnemyAction action;
    double delay;
  };
  // Roll 0 defends at any health. Rolls 1 and 2 heal at or below half of 300, so 150 heals and 151
  // attacks.
  const Case cases[] = {
      {0, 300, EnemyAction::Defence, 1.5}, {0, 10, EnemyAction::Defence, 1.5},
      {1, 150, EnemyAction::Health, 1.5},  {2, 150, EnemyAction::Health, 1.5},
      {1, 151, EnemyAction::Attack, 1.9},  {3, 150, EnemyAction::Attack, 1.9},
      {9, 20, EnemyAction::Attack, 1.9},   {2, 300, EnemyAction::Attack, 1.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "roll " << c.roll << " at " << c.health << "/300");
    auto chosen = TurnRules::BossAction(c.roll, c.health, 300);
    EXPECT_EQ(chosen.action, c.action);
    EXPECT_DOUBLE_EQ(chosen.delay, c.delay);
  }
  // A boss whose maximum is so small that full health is at or below half still does not heal.
  EXPECT_EQ(TurnRules::BossAction(1, 0, 0).action, EnemyAction::Attack);
  EXPECT_EQ(TurnRules::OrdinaryAction().action, EnemyAction::Attack);
  EXPECT_DOUBLE_EQ(TurnRules::OrdinaryAction().delay, 1.8);
}

}  // namespace
