#include "progression/Coins.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// The balance stops at the stored integer's ends, never wrapping round to the other one; a
// balance below zero (an edited save) is added to and paid from like any other.
TEST(CoinsTest, TheBalanceStopsAtTheIntegersEnds) {
  enum Op { kAdd, kPay };
  struct Case {
    int balance;
    Op op;
    int amount;
    int after;
  };
  const Case cases[] = {
      {kMax, kAdd, 2100, kMax},  // a win at the top wrapped to -2147481549
      {kMax - 100, kAdd, 600, kMax},
      {kMax - 600, kAdd, 600, kMax},  // exactly to the top
      {-2'147'483'049, kAdd, 600, -2'147'482'449},
      {kMin, kPay, 2000, kMin},  // paid at the bottom it wrapped to 2147481648
      {kMin + 5, kPay, 10, kMin},
      {1500, kPay, 1500, 0},  // the whole balance
      {0, kPay, kMax, -kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << (c.op == kAdd ? " + " : " - ") << c.amount);
    engine::PlayerPrefs prefs;
    prefs.SetInt(SaveKeys::LastC, c.balance);
    const int after = c.op == kAdd ? Coins::Add(prefs, c.amount) : Coins::Pay(prefs, c.amount);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(prefs.GetInt(SaveKeys::LastC), c.after);
  }
}

}  // namespace
