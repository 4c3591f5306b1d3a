/*
 * Follows one enemy from its level data to its death. The fixture fills a level and a grade table,
 * and MakeEnemy wires an enemy to them by its place in the row. The first frame then shows the
 * grade, health, skin and icons it took, and later frames show the clamping of health and the
 * delayed steps of dying. The skin lookup is a free function and is tested on its own, without an
 * engine.
 */
#include "combat/NpcControl.h"

#include "board/GameManager.h"

#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"
#include "level/LevelDataHolder.h"

namespace {

// The tens of the grade choose the look: 29 gives the third and 40 the fifth. Grades beyond that
// keep the fifth, as 55 shows, and an unknown name gets an empty skin. Names are compared letter
// for letter, spelling included.
TEST(EnemySkinTest, EveryTenGradesDressTheNextLook) {
  struct Case {
    const char* name;
    int type;
    const char* skin;
  };
  const Case cases[] = {
      {"Soldier", 0, "defult"},   {"Soldier", 9, "defult"},   {"Soldier", 10, "sword 2"},
      {"Soldier", 29, "sword 3"}, {"Soldier", 40, "sword 5"}, {"Soldier", 55, "sword 5"},
      {"Mage", 9, "LEVEL 1"},     {"Mage", 10, "LEVEL 2"},    {"Mage", 35, "LEVEL 4"},
      {"Dragon", 25, "LVL 3"},    {"Dragon", 40, "LVL 5"},    {"Ogre", 25, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EnemySkin(c.name, c.type), c.skin) << c.name << " " << c.type;
}

class NpcControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    holder = &engine.CreateObject("LevelDataHolder").AddComponent<LevelDataHolder>();
    // Awake runs before the level is filled in, so the values below are the last ones written.
    engine.FlushAwake();
    holder->ActiveLevel.Index = 3;
    holder->ActiveLevel.EnemyNames = {"Dragon", "Mage"};
    holder->ActiveLevel.EnemyTypes = {25, 9, 44};  // longer than the names: the third is unused
    holder->ActiveLevel.EnemyWaitingTurns = {4, 2};
    // Any number but 1 will do for the ordinary tests, because level 1 replaces the health from
    // the table.
    engine.Prefs().SetInt("LevelNumber", 3);
    // The count of dead enemies is static and would carry over from an earlier test.
    GameManager::DeadEnemies = 0;
  }
  NpcControl& MakeEnemy(const std::string& name, int stackPos) {
    engine::GameObject& root = engine.CreateObject(name);
    engine.CreateObject("Body", &root).AddComponent<engine::SkeletonAnimation>();
    auto& enemy = root.AddComponent<NpcControl>();
    enemy.EnemyName = name;
    // Every grade has its own numbers and grade 25 stands out with 900 health, so a read from the
    // wrong row shows up at once.
    for (int t = 0; t < 50; ++t) {
      enemy.Data.Health.push_back(t == 25 ? 900 : 100.0f + t);
      enemy.Data.AttackPower.push_back(10.0f + t);
    }
    // Places count from 1: place 1 reads the first entry of the level's lists, here grade 25 and 4
    // waiting turns.
    enemy.StackPos = stackPos;
    enemy.Canvas = &engine.CreateObject("Canvas", &root);
    enemy.HealthText =
        &engine.CreateObject("Label", enemy.Canvas.Get()).AddComponent<engine::Text>();
    enemy.Green = &engine.CreateObject("Green", enemy.Canvas.Get());
    enemy.Yellow = &engine.CreateObject("Yellow", enemy.Canvas.Get());
    enemy.Purple = &engine.CreateObject("Purple", enemy.Canvas.Get());
    // The enemy is fully wired before its Awake is run.
    engine.FlushAwake();
    return enemy;
  }
  std::string Skin(NpcControl& enemy) {
    return enemy.gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->Skin();
  }
  engine::Engine engine;
  LevelDataHolder* holder = nullptr;
};

TEST_F(NpcControlTest, ReadsItsGradeAndMovesFromTheLevelByItsPlace) {
  NpcControl& dragon = MakeEnemy("Dragon", 1);
  NpcControl& mage = MakeEnemy("Mage", 2);
  engine.RunFrames(1);
  EXPECT_EQ(dragon.EnemyType, 25);
  EXPECT_EQ(dragon.WaitingTurns, 4);
  EXPECT_FLOAT_EQ(dragon.Health, 900);
  // Grade 25 has an attack power of 10 + 25 = 35.
  EXPECT_FLOAT_EQ(dragon.MaxAttackPower, 35);
  EXPECT_EQ(Skin(dragon), "LVL 3");
  EXPECT_EQ(dragon.HealthText->text, "900/900");
  EXPECT_EQ(mage.EnemyType, 9);
  EXPECT_EQ(mage.WaitingTurns, 2);
  EXPECT_EQ(Skin(mage), "LEVEL 1");
}

TEST_F(NpcControlTest, TheTutorialLevelsEnemyHasThreeHundredHealth) {
  engine.Prefs().SetInt("LevelNumber", 1);
  NpcControl& dragon = MakeEnemy("Dragon", 1);
  engine.RunFrames(1);
  // Only the health is replaced: the table would give 900, while the skin still follows grade 25.
  EXPECT_FLOAT_EQ(dragon.Health, 300);
  EXPECT_FLOAT_EQ(dragon.tempHealth, 300);
  EXPECT_EQ(dragon.HealthText->text, "300/300");
  EXPECT_EQ(Skin(dragon), "LVL 3");
}

TEST_F(NpcControlTest, ProtectionIconsShowExactlyTheFlagsSet) {
  NpcControl& enemy = MakeEnemy("Mage", 2);
  enemy.YellowPro = true;
  engine.RunFrames(1);
  EXPECT_FALSE(enemy.Green->ActiveSelf());
  EXPECT_TRUE(enemy.Yellow->ActiveSelf());
  EXPECT_FALSE(enemy.Purple->ActiveSelf());
}

TEST_F(NpcControlTest, AHealPastTheMaximumIsCutBackInTheSameFrame) {
  NpcControl& mage = MakeEnemy("Mage", 2);
  engine.RunFrames(1);
  // Grade 9 has 109 health, so the heal reaches 159 before the frame cuts it back to 109.
  mage.SetHealthDamage(50);
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(mage.Health, mage.tempHealth);
}

TEST_F(NpcControlTest, DeathStartsOnceHidesTheDisplayAndTheEnemyLater) {
  NpcControl& mage = MakeEnemy("Mage", 2);
  engine.RunFrames(1);
  mage.Health = 5;
  // 5 - 20 would be -15; the frame that notices the death also raises health to 0.
  mage.SetHealthDamage(-20);
  mage.Damage();  // a second quick blow
  engine.RunFrames(1);
  EXPECT_TRUE(mage.IsDead);
  EXPECT_FLOAT_EQ(mage.Health, 0);
  EXPECT_FALSE(mage.Canvas->ActiveSelf());
  // A blow on an enemy already dead must not start the death steps again, or DeadEnemies would be
  // raised twice.
  mage.Damage();
  engine.RunFor(1.9);
  EXPECT_EQ(GameManager::DeadEnemies, 0);
  engine.RunFor(0.2);
  EXPECT_EQ(GameManager::DeadEnemies, 1) << "NextEnemy runs once, 2 s after the death";
  EXPECT_TRUE(mage.gameObject().ActiveSelf());
  // 3.6 s have now passed since the death.
  engine.RunFor(1.5);
  EXPECT_FALSE(mage.gameObject().ActiveSelf()) << "hidden 3.5 s after the death";
  // The extra time would bring out a second, late NextEnemy.
  engine.RunFor(3);
  EXPECT_EQ(GameManager::DeadEnemies, 1);
}

}  // namespace
