/*
 * Checks that what is bought, upgraded or chosen in the menu's shop takes effect in the fights
 * that follow. The fixture opens the menu scene with the network reported as present, and the
 * tests press real buttons or call a sword's row directly. Choices pass to the battle through the
 * stored preferences, so a test can also set those itself before it starts a level. Expected
 * numbers are worked out from the loaded data tables, so they follow the tables when these are
 * tuned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Scenes.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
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
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here before the engine is used.
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
    engine.Prefs().SetInt(SaveKeys::PlayCount, 2);
    ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    engine.RunFrames(2);
  }
  const GameData& Data() { return LevelLibrary::Instance->data; }
  // Hidden rows are searched too, since the shop's panel need not be open. The exception ends the
  // test, as there is no row to return a reference to.
  Sword& Entry(const std::string& name) {
    for (Sword* sword : engine.FindObjectsOfType<Sword>(true))
      if (sword->Name == name) return *sword;
    throw std::runtime_error("no entry " + name);
  }
  void Press(const std::string& path) {
    engine::GameObject* control = engine.Find(path);
    ASSERT_TRUE(control) << path;
    control->GetComponent<engine::Button>()->Click();
  }
  PlayerLevelInfo& Panel() { return *engine.FindObjectsOfType<PlayerLevelInfo>().front(); }
  // Starting the level replaces the menu scene, so references to menu objects taken earlier must
  // not be used after this call.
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
  // The purchase and three upgrades together cost 1 + 2 + 3 + 4 = 10 times the price, so the
  // starting million has to cover that.
  EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::LastC), 1'000'000 - entry.Price * (1 + 2 + 3 + 4));
  PcControl& hero = Battle(2);
  EXPECT_TRUE(hero.Hero);
  // Index 4 is the hero's power level set above, and index 3 the sword's level after three
  // upgrades. The sword's share is added to the hero's own power and does not multiply it.
  EXPECT_EQ(hero.AttackPower,
            Data().heroes.at("Hero").AttackPower[4] + entry.BasePower * entry.basePowerFactor[3]);
  EXPECT_EQ(hero.gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->Skin(),
            "shamshir2");
}

// The carousel's three heroes, each chosen on the upgrade panel, are three heroes to look at:
// the panel's name and portrait, the menu's character, and the fighter of the board and of the
// swap board, each with its own table.
TEST_F(ShopScenesTest, EachHeroChosenOnThePanelHasItsOwnNameAndLookInTheMenuAndInEveryFight) {
  // Starting with another hero selected makes the first press of the select button a real change.
  engine.Prefs().SetString(SaveKeys::SelectedCharacter, "Female");  // the first is to choose
  Press("Canvas/HomePage/Upgrade");
  std::set<std::string> names, portraits, bodies, voices;
  for (std::string_view hero : SaveKeys::HeroNames) {
    SCOPED_TRACE(hero);
    // The panel is read only after a second of game time, because the step to the next hero is
    // animated.
    engine.RunFor(1);  // the carousel settles
    EXPECT_EQ(Panel().Name, hero);
    Press("Canvas/UpgradePanel/SelectButton");
    engine.RunFrames(1);
    EXPECT_EQ(engine.Prefs().GetString(SaveKeys::SelectedCharacter), hero);
    names.insert(engine.Find("Canvas/UpgradePanel/HeroName")->GetComponent<engine::Text>()->text);
    portraits.insert(
        engine.Find("Canvas/UpgradePanel/Portrait")->GetComponent<engine::Image>()->sprite);
    for (std::string_view character : SaveKeys::HeroNames)
      EXPECT_EQ(engine.FindIncludingInactive(std::string(character))->ActiveSelf(),
                character == hero)
          << character;
    Press("Canvas/UpgradePanel/PanelNextHero");
  }
  // A set drops duplicates, so three entries mean that no two heroes share a name.
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(portraits.size(), 3u);

  for (std::string_view hero : SaveKeys::HeroNames) {
    SCOPED_TRACE(hero);
    engine.Prefs().SetString(SaveKeys::SelectedCharacter, hero);
    // Level 3 is stored for the hero under test and looked up at the same index of that hero's
    // table, so a fighter using another hero's table shows up wherever the values differ.
    engine.Prefs().SetInt(SaveKeys::HealthLevel(hero), 3);
    const float health = Data().heroes.at(std::string(hero)).Health[3];
    PcControl& fighter = Battle(2);
    EXPECT_EQ(fighter.Health, health);
    bodies.insert(
        fighter.gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->skeleton);
    ASSERT_TRUE(fighter.Hit);
    voices.insert(fighter.Hit->Path());
    ASSERT_TRUE(engine.LoadSceneNow("Match3"));
    engine.RunFrames(2);
    EXPECT_EQ(engine.FindObjectsOfType<PcControl>().front()->Health, health) << "the swap board";
  }
  EXPECT_EQ(bodies.size(), 3u);
  EXPECT_EQ(voices.size(), 3u);
}

// The five sword rows share the shop's one tip: a row refused 0.3 s after another keeps its
// message for its own 0.4 s.
TEST_F(ShopScenesTest, ASwordRowsRefusalStaysItsFullTimeAfterAnotherRowsRefusal) {
  // Ten coins are too few for either sword, so both presses are refused.
  engine.Prefs().SetInt(SaveKeys::LastC, 10);
  Press("Canvas/HomePage/Swords");
  Press("Canvas/SwordShop/Sword1/BuyBTN");
  // At 60 frames a second, 18 frames are 0.3 s. The first refusal's 0.4 s would end 6 frames after
  // the second press, and must not take the second message with it.
  engine.RunFrames(18);
  Press("Canvas/SwordShop/Sword5/BuyBTN");
  // The second message lasts 24 frames: after 23 it still has to show, and one frame later it has
  // to be gone.
  engine.RunFrames(23);
  auto* tip = engine.Find("Canvas/SwordShop/Tip")->GetComponent<engine::Animator>();
  EXPECT_EQ(tip->GetInteger("State"), 1);
  engine.RunFrames(1);
  EXPECT_EQ(tip->GetInteger("State"), 0);
}

}  // namespace
