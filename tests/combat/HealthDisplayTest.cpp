#include <gtest/gtest.h>

#include <string>

#include "board/TileCode.h"
#include "combat/HealthDisplay.h"

namespace {

using HealthDisplay::Guard;

// What a blow's number says: the whole amount with its sign (a loss and a heal tell apart
// without their colours), the guard's word, and nothing at all for a change that rounds to 0.
TEST(HealthDisplayTest, ABlowsNumberSaysItsAmountWithItsSignAndItsGuard) {
  struct Case {
    HitNumbers::Pop pop;
    const char* amount;
    const char* note;
  };
  const Case cases[] = {
      {HealthDisplay::AttackPop(-18, TileCode::Yellow, false, Guard::None), "-18", ""},
      {HealthDisplay::AttackPop(-40.5f, TileCode::Green, true, Guard::Resisted), "-40", "Resisted"},
      {HealthDisplay::AttackPop(-3.6f, TileCode::Purple, false, Guard::Protected), "-4",
       "Protected"},
      {HealthDisplay::AttackPop(0, TileCode::Yellow, false, Guard::Shielded), "", "Shielded"},
      {HealthDisplay::AttackPop(0, TileCode::Green, false, Guard::Blocked), "", "Blocked"},
      {HealthDisplay::AttackPop(-0.4f, TileCode::Green, false, Guard::None), "", ""},
      {HealthDisplay::StrikePop(-15.9f, Guard::None), "-16", ""},
      {HealthDisplay::StrikePop(-2.5f, Guard::Shielded), "-2", "Shielded"},
      // A defence above a weak blow heals: the number says so.
      {HealthDisplay::StrikePop(3, Guard::None), "+3", ""},
      {HealthDisplay::HealPop(25), "+25", ""},
      {HealthDisplay::HealPop(0), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + "|" + c.note);
    EXPECT_EQ(c.pop.amount, c.amount);
    EXPECT_EQ(c.pop.note, c.note);
  }
  // A heavy hit is told by its size; a strike's healing turn by a heal's colour.
  EXPECT_GT(HealthDisplay::AttackPop(-9, TileCode::Green, true, Guard::None).fontSize,
            HealthDisplay::AttackPop(-9, TileCode::Green, false, Guard::None).fontSize);
  EXPECT_EQ(HealthDisplay::StrikePop(3, Guard::None).colour, HealthDisplay::HealPop(3).colour);
}

// The number is what the bar will show: the change kept within 0 and the maximum.
TEST(HealthDisplayTest, TheLandedChangeStopsAtNoHealthAndAtTheMaximum) {
  EXPECT_EQ(HealthDisplay::Landed(200, 180, 250), -20);
  EXPECT_EQ(HealthDisplay::Landed(10, -30, 250), -10);
  EXPECT_EQ(HealthDisplay::Landed(240, 300, 250), 10);
  EXPECT_EQ(HealthDisplay::Landed(0, 5, 0), 0);
}

}  // namespace
