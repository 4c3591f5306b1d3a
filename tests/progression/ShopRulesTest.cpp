/*
 * Checks the shop's decisions and arithmetic as plain functions that take values and return
 * results, with no engine objects or preferences involved. Price and factor tables are indexed by
 * level, from 0 to the cap of 10, and a price of -1 means that there is nothing left to buy.
 */
#include "progression/ShopRules.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Clock.h"
#include "progression/SaveKeys.h"

namespace {

using ShopRules::Refusal;

TEST(ShopRulesTest, ARefusalNamesShortCoinsThenAPendingTransactionThenTheCap) {
  struct Case {
    int coins, price;
    bool atCap, pending;
    Refusal expected;
  };
  // The order matters when several reasons hold: 9000 coins against 1200 pass the coin check, then
  // stop at the pending transaction before the cap is considered. With a price of -1 the coins
  // must not be compared at all, since -5 is below -1 and would read as short. The lowest integer
  // also shows that the check cannot rest on coins minus price, which would overflow.
  const Case cases[] = {
      {1500, 1500, false, false, Refusal::None},          // exactly the price
      {1499, 1500, false, false, Refusal::ShortOfCoins},  // one coin short
      {1499, 1500, false, true, Refusal::ShortOfCoins},   // short coins speak first
      {9000, 1500, false, true, Refusal::Pending},
      {9000, -1, true, false, Refusal::AtCap},           // a hero's cap: no price at all
      {1199, 1200, true, false, Refusal::ShortOfCoins},  // a sword's cap still has one
      {9000, 1200, true, true, Refusal::Pending},
      {-5, -1, true, false, Refusal::AtCap},  // no price: a damaged balance is not short
      {std::numeric_limits<int>::min(), 1500, false, false, Refusal::ShortOfCoins},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << " for " << c.price);
    EXPECT_EQ(ShopRules::Check(c.coins, c.price, c.atCap, c.pending), c.expected);
  }
  EXPECT_EQ(ShopRules::TipText(Refusal::ShortOfCoins), "You don't have enough coins!");
  EXPECT_EQ(ShopRules::TipText(Refusal::Pending), "Please Wait ...");
  EXPECT_EQ(ShopRules::TipText(Refusal::AtCap), "");
}

TEST(ShopRulesTest, TheNextPriceIsTheEntryAboveTheLevelAndTheCapHasNone) {
  // Level 9 reads index 10 and costs 100. Level 10 would need index 11, so it gets -1 as a price
  // and MAX as a label.
  const std::vector<int> prices = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  EXPECT_EQ(ShopRules::PriceLabel(prices, 0), "10");
  EXPECT_EQ(ShopRules::PriceLabel(prices, 9), "100");
  EXPECT_EQ(ShopRules::PriceLabel(prices, 10), "MAX");
  EXPECT_EQ(ShopRules::NextUpgradePrice(prices, 10), -1);
  EXPECT_EQ(ShopRules::NextUpgradePrice({0, 10}, 1), -1) << "a short table prices nothing";
}

TEST(ShopRulesTest, ASwordsUpgradesCostItsPriceTimesTheLevelPlusTwo) {
  // A sword of 1000 costs 2000 for level 1, 3000 for level 2 and 11000 from 9 to 10.
  EXPECT_EQ(ShopRules::SwordUpgradePrice(1000, 0), 2000);
  EXPECT_EQ(ShopRules::SwordUpgradePrice(1000, 1), 3000);
  EXPECT_EQ(ShopRules::SwordUpgradePrice(1000, 9), 11000);
}

TEST(ShopRulesTest, ASwordsPowerIsItsBaseTimesTheFactorOfItsLevel) {
  // Level 3 gives 4 x 2.5 = 10. Level 14 lies beyond the table and uses its last factor, 4 x 6 =
  // 24, and an empty table yields 0 instead of being indexed.
  const std::vector<float> factors = {1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6};
  EXPECT_FLOAT_EQ(ShopRules::SwordPower(4, factors, 0), 4);
  EXPECT_FLOAT_EQ(ShopRules::SwordPower(4, factors, 3), 10);
  EXPECT_FLOAT_EQ(ShopRules::SwordPower(4, factors, 14), 24) << "a damaged level reads the cap";
  EXPECT_FLOAT_EQ(ShopRules::SwordPower(4, {}, 3), 0);
}

TEST(ShopRulesTest, EachShopSwordHasItsSkinAndAnythingElseThePlainOne) {
  // The numbers of swords and skins do not run in step, so the pairs are a table and not a
  // formula. Names are matched with their case.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Sword1", "shamshir3"}, {"Sword2", "shamshir4"}, {"Sword3", "shamshir2"},
      {"Sword4", "shamshir5"}, {"Sword5", "shamshir6"}, {"", "shamshir1"},
      {"Sword6", "shamshir1"}, {"sword1", "shamshir1"}};
  for (auto [sword, skin] : cases)
    EXPECT_EQ(ShopRules::SwordSkin(sword), skin) << sword;
  for (std::string_view sword : SaveKeys::SwordNames)
    EXPECT_TRUE(ShopRules::IsShopSword(sword)) << sword;
}

TEST(ShopRulesTest, ABarEasesTowardsATenthPerLevelAndArrivesOnLongFrames) {
  float fill = 0;
  // Level 5 aims at 0.5. Six fixed steps must bring the bar part of the way, neither leaving it
  // near 0 nor landing it on the target.
  for (int frame = 0; frame < 6; ++frame)
    fill = ShopRules::BarToward(fill, 5, engine::kFixedStep);
  EXPECT_GT(fill, 0.1f);
  EXPECT_LT(fill, 0.5f);
  EXPECT_FLOAT_EQ(ShopRules::BarToward(0.2f, 5, 0.5f), 0.5f) << "the share is held at 1";
  EXPECT_FLOAT_EQ(ShopRules::BarToward(0.7f, 7, 0), 0.7f);
}

}  // namespace
