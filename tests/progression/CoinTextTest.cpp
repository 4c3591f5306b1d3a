/*
 * Checks which stored balance each coin component touches: bought packs add to Coin, while the
 * label shows LastC, the balance the shop spends.
 */
#include "progression/CoinText.h"

#include <gtest/gtest.h>

#include "progression/SaveKeys.h"
#include "tests/progression/ShopFixture.h"

namespace {

class CoinTextTest : public ::testing::Test, public ShopFixture {};

TEST_F(CoinTextTest, CoinPacksReachOnlyTheRunningTotalAndDiamondsNothing) {
  engine::GameObject& o = engine.CreateObject("Packs");
  auto& coins = o.AddComponent<ItemBuy>();
  coins.Amount = 500;
  auto& diamonds = engine.CreateObject("Diamonds").AddComponent<ItemBuy>();
  diamonds.type = ItemBuy::Type::Diamond;
  diamonds.Amount = 50;
  // LastC starts at a value of its own, so a pack credited to the wrong key would show: two packs
  // of 500 make 1000 in Coin and the 7 must survive.
  Prefs().SetInt(SaveKeys::LastC, 7);
  coins.Buy();
  coins.Buy();
  diamonds.Buy();
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Coin), 1000);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), 7);
}

TEST_F(CoinTextTest, ACoinLabelShowsTheBalanceWhenMadeAndWhenAsked) {
  Prefs().SetInt(SaveKeys::LastC, 1234);
  engine::GameObject& o = engine.CreateObject("Coins");
  auto& label = o.AddComponent<engine::Text>();
  auto& coins = o.AddComponent<CoinText>();
  engine.RunFrames(1);
  EXPECT_EQ(label.text, "1234");
  Prefs().SetInt(SaveKeys::LastC, 0);
  coins.UpdateCoin();
  EXPECT_EQ(label.text, "0");
}

}  // namespace
