/*
 * Checks how a hero gets its values and how its health display follows them. MakeHero instantiates
 * a template the way a level start does, so the stored levels and sword must be in the preferences
 * before it is called. The values can be read as soon as it returns, while the maximum, the label
 * and the bar are checked after frames have run. From then on Health is the true value and HT the
 * displayed one that counts toward it.
 */
#include "combat/PcControl.h"

#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Ui.h"

namespace {

// A table whose every entry tells its column and index apart.
HeroData CountingTable() {
  HeroData d;
  d.Name = "Test";
  // Eleven entries, so the highest valid level is 10.
  for (int i = 0; i <= 10; ++i) {
    d.Health.push_back(200 + 10.0f * i);
    d.AttackPower.push_back(5 + 1.0f * i);
    d.Defence.push_back(0.5f * i);
  }
  return d;
}

class PcControlTest : public ::testing::Test {
 protected:
  // A copy of a hero template, as the level start makes one.
  PcControl& MakeHero(bool female) {
    // The fields are filled inside the builder, because a copy has already taken its levels from
    // Data when MakeHero returns.
    const engine::Template& t = engine.DefineTemplate(
        female ? "F" : "M", [female](engine::Engine& e) -> engine::GameObject& {
          engine::GameObject& root = e.CreateObject("Hero");
          root.AddComponent<engine::Animator>();
          e.CreateObject("Body", &root).AddComponent<engine::SkeletonAnimation>();
          auto& hero = root.AddComponent<PcControl>();
          hero.Hero = !female;
          hero.Female = female;
          hero.Data = CountingTable();
          hero.HPBarFill = &e.CreateObject("Bar", &root).AddComponent<engine::Image>();
          hero.HealthText = &e.CreateObject("Label", &root).AddComponent<engine::Text>();
          return root;
        });
    return *engine.Instantiate(t).GetComponent<PcControl>();
  }
  std::string Skin(PcControl& hero) {
    return hero.gameObject().GetComponentInChildren<engine::SkeletonAnimation>()->Skin();
  }
  engine::Engine engine;
};

TEST_F(PcControlTest, TakesTheTablesValuesAtTheBoughtLevelsPlusTheSwordsPower) {
  auto& prefs = engine.Prefs();
  prefs.SetInt("FemaleHealthLevel", 3);
  prefs.SetInt("FemalePowerLevel", 0);
  prefs.SetInt("FemaleDefLevel", 10);
  prefs.SetInt("HeroPowerLevel", 7);  // the other hero's levels are not read
  prefs.SetString("SelectedSword", "Sword3");
  prefs.SetFloat("Sword3Power", 12.5f);
  PcControl& hero = MakeHero(true);
  // Level 3 of the health column is 200 + 3 × 10 = 230.
  EXPECT_FLOAT_EQ(hero.Health, 230);
  EXPECT_FLOAT_EQ(hero.AttackPower, 5 + 12.5f);
  EXPECT_FLOAT_EQ(hero.Defence, 5);
  EXPECT_EQ(Skin(hero), "shamshir2");
  engine.RunFrames(1);
  // tempHealth is the maximum. It is static, so it belongs to the class and not to this hero.
  EXPECT_FLOAT_EQ(PcControl::tempHealth, 230);
  EXPECT_FLOAT_EQ(hero.HT, 230);
  EXPECT_EQ(hero.HealthText->text, "230/230");
}

TEST_F(PcControlTest, EachSwordAddsItsPowerAndDressesItsSkin) {
  struct Case {
    const char* sword;
    const char* skin;
    float bonus;
  };
  // Sword and skin numbers do not run in step: Sword1 wears shamshir3 and Sword3 wears shamshir2.
  // Sword6 is not a known sword and leaves the basic look.
  const Case cases[] = {{"Sword1", "shamshir3", 1}, {"Sword2", "shamshir4", 2},
                        {"Sword3", "shamshir2", 3}, {"Sword4", "shamshir5", 4},
                        {"Sword5", "shamshir6", 5}, {"", "shamshir1", 0},
                        {"Sword6", "shamshir1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sword);
    engine.Prefs().SetString("SelectedSword", c.sword);
    // Sword6 gets a stored power as well, to show that it is ignored when that name is selected.
    for (int i = 1; i <= 6; ++i)
      engine.Prefs().SetFloat("Sword" + std::to_string(i) + "Power", static_cast<float>(i));
    engine.Prefs().SetInt("HeroPowerLevel", 3);
    PcControl& hero = MakeHero(false);
    // Power level 3 gives 5 + 3 = 8 before the sword.
    EXPECT_FLOAT_EQ(hero.AttackPower, 8 + c.bonus);
    EXPECT_EQ(Skin(hero), c.skin);
  }
}

TEST_F(PcControlTest, AStoredLevelOutsideTheTableReadsItsNearestEntry) {
  engine.Prefs().SetInt("HeroHealthLevel", 40);
  engine.Prefs().SetInt("HeroDefLevel", -3);
  PcControl& hero = MakeHero(false);
  // Level 40 reads entry 10, which is 300, and level -3 reads entry 0.
  EXPECT_FLOAT_EQ(hero.Health, 300);
  EXPECT_FLOAT_EQ(hero.Defence, 0);
}

TEST_F(PcControlTest, HealthStaysInRangeAndTheLabelCountsInWholeSteps) {
  PcControl& hero = MakeHero(false);
  engine.RunFrames(1);
  hero.Health = 500;  // a heal past the maximum
  engine.RunFrames(1);
  EXPECT_FLOAT_EQ(hero.Health, 200);
  EXPECT_EQ(hero.HealthText->text, "200/200");

  // The loss takes effect on Health at once, while HT moves by at most 5 a frame.
  hero.SetHealthDamage(-23);  // Defence 0: a loss of 23
  std::vector<float> steps;
  for (int frame = 0; frame < 6; ++frame) {
    float before = hero.HT;
    engine.RunFrames(1);
    steps.push_back(before - hero.HT);
  }
  // 23 is counted off as four steps of 5 and one of 3. The closing 0 shows that the count stops at
  // 177 without overshooting.
  EXPECT_EQ(steps, (std::vector<float>{5, 5, 5, 5, 3, 0}));
  EXPECT_EQ(hero.HealthText->text, "177/200");

  hero.Health = -40;
  // From 177 the count needs 36 frames at 5 each, so one second is enough for it to reach 0.
  engine.RunFor(1);
  EXPECT_FLOAT_EQ(hero.Health, 0);
  EXPECT_FLOAT_EQ(hero.HT, 0);
  EXPECT_NEAR(hero.HPBarFill->fillAmount, 0, 0.05f) << "the bar follows toward empty";
}

TEST_F(PcControlTest, FractionalHealthCountsToItsRoundedValueAndHoldsThere) {
  PcControl& hero = MakeHero(false);
  engine.RunFrames(1);
  hero.Health = 197.5f;  // halves go to the even neighbour: 198
  engine.RunFrames(3);
  EXPECT_FLOAT_EQ(hero.HT, 198);
  // This half tells the rounding apart: rounding halves up would give 197, to even gives 196. The
  // extra frames show that the label does not waver between two whole numbers.
  hero.Health = 196.5f;
  engine.RunFrames(3);
  EXPECT_FLOAT_EQ(hero.HT, 196);
}

}  // namespace
