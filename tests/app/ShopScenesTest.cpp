/*
 * Buys and upgrades things in the menu, then starts a battle in the same engine and checks which
 * of it reaches the hero. Purchases and battle are linked through the engine's prefs, so coins and
 * levels are set there before the shop is used, and the expected values come from the loaded game
 * tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "combat/PcControl.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "menus/MainMenu.h"
#include "progression/PlayerLevelInfo.h"
#include "progression/SaveKeys.h"
#include "progression/Sword.h"
#include "tests/app/GameTest.h"

namespace {

// The menu's shop with the shipped tables, online, then the battle that follows it.
class ShopScenesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so the failure has
    // to be asked for here.
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
    engine.Prefs().SetInt(SaveKeys::PlayCount, 2);
    ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
    engine.RunFrames(2);
  }
  const GameData& Data() { return LevelLibrary::Instance->data; }
  // Throws for an unknown name, which GoogleTest reports as a failure, because a reference cannot
  // stand for "not found".
  Sword& Entry(const std::string& name) {
    for (Sword* sword : engine.FindObjectsOfType<Sword>(true))
      if (sword->Name == name) return *sword;
    throw std::runtime_error("no entry " + name);
  }
  PcControl& Battle(int level) {
    std::string error;
    EXPECT_TRUE(StartLevel(engine, level, false, true, error)) << error;
    engine.RunFrames(2);
    auto heroes = engine.FindObjectsOfType<PcControl>(true);
    EXPECT_EQ(heroes.size(), 1u);
    return *heroes.front();
  }
};

TEST_F(ShopScenesTest, ASwordUpgradedThreeTimesAddsItsBaseTimesItsLevelThreeFactorInBattle) {
  const SwordEntry& entry = *Data().shop.FindSword("Sword3");
  engine.Prefs().SetInt(SaveKeys::LastC, 1'000'000);
  engine.Prefs().SetInt(SaveKeys::PowerLevel("Hero"), 4);
  Sword& sword = Entry("Sword3");
  sword.Buy();
  for (int i = 0; i < 3; ++i)
    sword.Upgrade();
  // One purchase and three upgrades cost ten times the price together: 1 + 2 + 3 + 4.
  EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::LastC), 1'000'000 - entry.Price * (1 + 2 + 3 + 4));
  PcControl& hero = Battle(2);
  EXPECT_TRUE(hero.Hero);
  // Index 4 is the hero's power level set above, and index 3 is the sword's level after three
  // upgrades.
  EXPECT_EQ(hero.AttackPower,
            Data().heroes.at("Hero").AttackPower[4] + entry.BasePower * entry.basePowerFactor[3]);
  EXPECT_EQ(hero.gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->Skin(),
            "shamshir2");
}

TEST_F(ShopScenesTest, Hero2FightsAsTheMaleHeroWhileItsUpgradesKeepTheirOwnKeys) {
  engine.Prefs().SetInt(SaveKeys::LastC, 100'000);
  MainMenu::Instance->Target = 1;  // the carousel's third hero
  engine.Find("Canvas/HomePage/Upgrade")->GetComponent<engine::Button>()->Click();
  // Gives the upgrade page time to open before its panel is looked up.
  engine.RunFor(2);
  auto& panel = *engine.FindObjectsOfType<PlayerLevelInfo>().front();
  EXPECT_EQ(panel.Name, "Hero2");
  panel.SelectCharacter();
  panel.HealthUpgrade();
  panel.PowerUpgrade();
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::SelectedCharacter), "Hero2");
  EXPECT_EQ(engine.Prefs().GetInt("Hero2HealthLevel"), 1);
  EXPECT_EQ(engine.Prefs().GetInt("Hero2PowerLevel"), 1);
  PcControl& hero = Battle(2);
  EXPECT_TRUE(hero.Hero);
  const HeroData& male = Data().heroes.at("Hero");
  // The upgrades went to the Hero2 keys and the battle reads the levels of Hero, which are still
  // 0. Both values are therefore the first of the male hero's table.
  EXPECT_EQ(hero.Health, male.Health[0]);
  EXPECT_EQ(hero.AttackPower, male.AttackPower[0]);
}

}  // namespace
