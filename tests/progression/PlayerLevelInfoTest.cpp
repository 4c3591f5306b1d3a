/*
 * Runs the hero upgrade panel against real preferences, with a fixture standing in for the menu.
 * Levels, coins and the selected hero live in the preferences, while prices and stat values come
 * from tables set on the panel. A test stores a state, calls an upgrade or selects a hero, and
 * reads the preferences straight back. Texts, bars and button visibility follow only when frames
 * run, so those checks come after RunFrames or RunFor. The fixture starts offline, where an
 * accepted upgrade stays pending, so tests that need completed ones call SetOnline(true) first.
 */
#include "progression/PlayerLevelInfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "progression/SaveKeys.h"
#include "tests/progression/ShopFixture.h"

namespace {

// Eleven entries, one for each level from 0 to 10, rising by fixed steps. The three heroes get
// different bases, so at the same level a shown value tells whose table was read: health at level
// 4 is 410, 370 or 450.
HeroData Table(float health, float power, float defence) {
  HeroData d;
  for (int i = 0; i <= 10; ++i) {
    d.Health.push_back(health + 40.0f * i);
    d.AttackPower.push_back(power + 1.5f * i);
    d.Defence.push_back(defence + 0.5f * i);
  }
  return d;
}

class PlayerLevelInfoTest : public ::testing::Test, public ShopFixture {
 protected:
  void SetUp() override {
    engine::GameObject& o = engine.CreateObject("Upgrades");
    panel = &o.AddComponent<PlayerLevelInfo>();
    panel->Hero = Table(250, 10, 2);
    panel->Female = Table(210, 12.5f, 1.5f);
    panel->Hero2 = Table(290, 8.5f, 2.5f);
    // The index is the level being bought, so going from level 2 to 3 costs entry 3, which is 300.
    // Entry 0 is never charged, as no upgrade leads to level 0.
    panel->UpgradePrices = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    // The menu takes plain function pointers, which is why the fixture keeps its carousel index
    // and refresh count in static members and resets them in its constructor.
    panel->menu = {&ShopFixture::CharIndex, &ShopFixture::UpdateCoin};
    panel->SelectButton = &Child(o, "Select");
    panel->HealthButton = &Child(o, "Health");
    panel->PowerButton = &Child(o, "Power");
    panel->DefButton = &Child(o, "Def");
    panel->HealthBar = &BarOn(o, "HealthBar");
    panel->PowerBar = &BarOn(o, "PowerBar");
    panel->DefBar = &BarOn(o, "DefBar");
    panel->HLtext = &TextOn(o, "HL");
    panel->PowText = &TextOn(o, "Pow");
    panel->HCoin = &TextOn(o, "HCoin");
    panel->PCoin = &TextOn(o, "PCoin");
    panel->DCoin = &TextOn(o, "DCoin");
    panel->TipAnim = &TipOn(o);
  }
  int Coins() { return Prefs().GetInt(SaveKeys::LastC); }
  int TipState() { return panel->TipAnim->GetInteger("State"); }

  PlayerLevelInfo* panel = nullptr;
};

TEST_F(PlayerLevelInfoTest, CoinsExactlyEqualToTheNextPriceBuyItAndLeaveNothing) {
  Prefs().SetInt("HeroPowerLevel", 2);
  Prefs().SetInt(SaveKeys::LastC, 300);
  engine.RunFrames(1);
  EXPECT_EQ(panel->PCoin->text, "300");
  panel->PowerUpgrade();
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Prefs().GetInt("HeroPowerLevel"), 3);
  EXPECT_EQ(coinRefreshes, 1);
  engine.RunFrames(1);
  // Level 3 in the Hero table: 10 + 3 x 1.5. The label now offers level 4 for 400.
  EXPECT_EQ(panel->PowText->text, "14.5");
  EXPECT_EQ(panel->PCoin->text, "400");
}

TEST_F(PlayerLevelInfoTest, OneCoinShortShowsTheShortageForPointFourSecondsAndStoresNothing) {
  SetOnline(true);
  Prefs().SetInt(SaveKeys::LastC, 99);
  panel->HealthUpgrade();
  EXPECT_EQ(TipText(*panel->TipAnim), "You don't have enough coins!");
  EXPECT_EQ(TipState(), 1);
  EXPECT_EQ(Coins(), 99);
  EXPECT_EQ(Prefs().GetInt("HeroHealthLevel"), 0);
  // SetLocal becomes 1 when an upgrade completes online. The network is on here, so a 0 shows that
  // the refusal ended before anything was stored.
  EXPECT_EQ(Prefs().GetInt(SaveKeys::SetLocal), 0);
  engine.RunFrames(23);  // 0.4 s is 24 frames
  EXPECT_EQ(TipState(), 1);
  engine.RunFrames(1);
  EXPECT_EQ(TipState(), 0);
}

TEST_F(PlayerLevelInfoTest, OfflineTheFirstUpgradeWaitsAndEveryOtherOnThePanelIsRefused) {
  Prefs().SetInt(SaveKeys::LastC, 1000);
  panel->HealthUpgrade();
  // The coins and the new level are stored at once even offline; only the completion is
  // outstanding, seen in the raised flag and in SetLocal staying 0.
  EXPECT_EQ(Coins(), 900);
  EXPECT_TRUE(panel->TransactionInProgress);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::SetLocal), 0);
  PlayerLevelInfo& p = *panel;
  // Health is tried again as well, since the wait belongs to the whole panel and not to one stat.
  // The remaining 900 coins would cover any of the three (200, 100 and 100), so the refusal cannot
  // come from the price.
  const std::function<void()> upgrades[] = {[&p] { p.HealthUpgrade(); }, [&p] { p.PowerUpgrade(); },
                                            [&p] { p.DefUpgrade(); }};
  for (const auto& upgrade : upgrades) {
    upgrade();
    EXPECT_EQ(TipText(*panel->TipAnim), "Please Wait ...");
    EXPECT_EQ(Coins(), 900);
  }
  EXPECT_EQ(Prefs().GetInt("HeroHealthLevel"), 1);
  EXPECT_EQ(Prefs().GetInt("HeroPowerLevel"), 0);
  SetOnline(true);
  panel->PowerUpgrade();
  EXPECT_EQ(Coins(), 900) << "the network's return does not end a transaction already waiting";
}

TEST_F(PlayerLevelInfoTest, OnlineEachUpgradeCompletesAtOnce) {
  SetOnline(true);
  Prefs().SetInt(SaveKeys::LastC, 1000);
  panel->HealthUpgrade();
  panel->HealthUpgrade();
  panel->DefUpgrade();
  // Health goes from 0 to 1 to 2 for 100 and 200, and defence from 0 to 1 for 100: each stat
  // climbs the price table by its own level.
  EXPECT_EQ(Coins(), 1000 - 100 - 200 - 100);
  EXPECT_EQ(Prefs().GetInt("HeroHealthLevel"), 2);
  EXPECT_EQ(Prefs().GetInt("HeroDefLevel"), 1);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::SetLocal), 1);
  EXPECT_FALSE(panel->TransactionInProgress);
}

TEST_F(PlayerLevelInfoTest, AtTheCapTheControlHidesThePriceReadsMaxAndARequestChangesNothing) {
  SetOnline(true);
  // Level 10 is the table's last index, so there is no next price to read. The 5000 coins rule out
  // a shortage, and the refusal at the cap shows no tip.
  Prefs().SetInt("HeroDefLevel", 10);
  Prefs().SetInt(SaveKeys::LastC, 5000);
  engine.RunFrames(1);
  EXPECT_FALSE(panel->DefButton->ActiveSelf());
  EXPECT_TRUE(panel->HealthButton->ActiveSelf());
  EXPECT_EQ(panel->DCoin->text, "MAX");
  panel->DefUpgrade();
  EXPECT_EQ(Coins(), 5000);
  EXPECT_EQ(Prefs().GetInt("HeroDefLevel"), 10);
  EXPECT_EQ(TipState(), 0);
}

TEST_F(PlayerLevelInfoTest, TheCarouselPicksTheHeroWhoseLevelsPricesAndValuesAreShown) {
  Prefs().SetString(SaveKeys::SelectedCharacter, "Hero");
  Prefs().SetInt("FemaleHealthLevel", 4);
  Prefs().SetInt("Hero2HealthLevel", 7);
  Prefs().SetInt("Hero2PowerLevel", 1);
  // The selected hero stays "Hero" while the carousel shows another one, so the panel must follow
  // the carousel and keep the select button visible. Female at health level 4 shows 210 + 4 x 40 =
  // 370 and asks for entry 5, which is 500.
  carousel = 1;
  engine.RunFrames(1);
  EXPECT_EQ(panel->Name, "Female");
  EXPECT_EQ(panel->HLtext->text, "370");
  EXPECT_EQ(panel->PowText->text, "12.5");
  EXPECT_EQ(panel->HCoin->text, "500");
  EXPECT_TRUE(panel->SelectButton->ActiveSelf());

  carousel = 2;
  // Two seconds give the eased health bar time to reach level 7's seven tenths; the texts alone
  // would need just one frame.
  engine.RunFor(2);
  EXPECT_EQ(panel->Name, "Hero2");
  EXPECT_EQ(panel->HCoin->text, "800");
  EXPECT_EQ(panel->PCoin->text, "200");
  EXPECT_NEAR(panel->HealthBar->fillAmount, 0.7f, 1e-4f);
  EXPECT_EQ(panel->HLtext->text, "570") << "its own table at its own level";
  EXPECT_EQ(panel->PowText->text, "10");

  // Exactly the price of health level 8, so the purchase goes through only if level 7 was read
  // from Hero2's own key.
  Prefs().SetInt(SaveKeys::LastC, 800);
  panel->HealthUpgrade();
  EXPECT_EQ(Prefs().GetInt("Hero2HealthLevel"), 8) << "stored under its own keys";
  EXPECT_EQ(Prefs().GetInt("HeroHealthLevel"), 0);
}

TEST_F(PlayerLevelInfoTest, SelectingStoresTheCarouselsHeroAndHidesItsSelectControl) {
  // No index repeats the hero chosen before it, so each pass succeeds only if SelectCharacter
  // wrote the new name.
  const std::pair<int, std::string_view> cases[] = {{2, "Hero2"}, {1, "Female"}, {0, "Hero"}};
  for (auto [index, hero] : cases) {
    carousel = index;
    panel->SelectCharacter();
    EXPECT_EQ(Prefs().GetString(SaveKeys::SelectedCharacter), hero);
    engine.RunFrames(1);
    EXPECT_FALSE(panel->SelectButton->ActiveSelf()) << hero;
  }
}

TEST_F(PlayerLevelInfoTest, BarsEaseTowardsTheirLevelsInGameTime) {
  Prefs().SetInt("HeroHealthLevel", 5);
  Prefs().SetInt("HeroPowerLevel", 10);
  // Six frames are a tenth of a second: the bar must have left 0 without having jumped to its
  // target of 0.5.
  engine.RunFrames(6);
  EXPECT_GT(panel->HealthBar->fillAmount, 0.1f);
  EXPECT_LT(panel->HealthBar->fillAmount, 0.4f);
  engine.RunFor(2);
  EXPECT_NEAR(panel->HealthBar->fillAmount, 0.5f, 1e-4f);
  EXPECT_NEAR(panel->PowerBar->fillAmount, 1.0f, 1e-4f);
  // Level 0 has a target of 0, so this bar never moves.
  EXPECT_FLOAT_EQ(panel->DefBar->fillAmount, 0);
}

}  // namespace
