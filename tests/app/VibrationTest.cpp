#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Harness.h"
#include "board/GameManager.h"
#include "combat/PcControl.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/Vibration.h"
#include "progression/SaveKeys.h"
#include "tests/app/GameTest.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The motor the tests can feel: every pulse the game asks for, in order.
class VibrationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
  }
  void WithMotor() {
    engine.Platform().Vibration().SetMotor([this](int ms) { pulses.push_back(ms); });
  }
  void Run(const std::string& lines) {
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line))
      ASSERT_TRUE(harness.RunLine(line, ++line_)) << line << ": " << err.str();
  }
  void PlayFromTheMap(int level) {
    Run("pref PlayCount int 2\npref LastLevel int " + std::to_string(level - 1) +
        "\nscene Start\nframes 2\nwait 2.1\ntap HouseAdvert/Panel\ntap Canvas/HomePage/Play\n"
        "wait 3\ntap Canvas/Map/Content/Level" +
        std::to_string(level) + "\ntap Canvas/LevelInfo/Play\nframes 2\nwait 2\n");
    ASSERT_TRUE(GameManager::Instance) << "the map opened no battle";
  }
  bool Shown(const std::string& path) {
    engine::GameObject* o = engine.Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Caption(const std::string& path) {
    return engine.FindIncludingInactive(path)->GetComponent<engine::Text>()->text;
  }

  std::vector<int> pulses;
  std::ostringstream out, err;
  Harness harness{engine, out, err};
  int line_ = 0;
};

TEST_F(VibrationTest, EachReleasedChainAndEachBlowOnTheHeroIsFelt) {
  WithMotor();
  PlayFromTheMap(3);
  Run("bot 1 3\n");
  EXPECT_THAT(pulses, ElementsAre(Vibration::kChainReleasedMs));
  const float health = GameManager::Instance->pcControl->Health;
  // The enemy strikes once the turn's moves are used up.
  for (int chain = 0; chain < 8 && GameManager::Instance->pcControl->Health == health; ++chain)
    Run("bot 1 3\nwait 3\n");
  ASSERT_LT(GameManager::Instance->pcControl->Health, health) << "the enemy never struck";
  EXPECT_THAT(pulses, testing::Contains(Vibration::kHeroHitMs).Times(1));
  EXPECT_EQ(pulses.front(), Vibration::kChainReleasedMs);
}

// One switch, kept in the save: turned off on the pause panel, the blows go unfelt and the
// menu's panel shows it off too.
TEST_F(VibrationTest, TheSwitchOnEitherPanelTurnsItOffForGood) {
  WithMotor();
  PlayFromTheMap(3);
  Run("tap Canvas/PauseButton\n");
  EXPECT_EQ(Caption("Canvas/PausePanel/Vibration/Switch/Text"), "On");
  EXPECT_FALSE(Shown("Canvas/PausePanel/Vibration/Missing"));
  Run("tap Canvas/PausePanel/Vibration/Switch\n");
  EXPECT_EQ(Caption("Canvas/PausePanel/Vibration/Switch/Text"), "Off");
  EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::VibrationOff), 1);
  Run("tap Canvas/PausePanel/Resume\nbot 3 3\nwait 3\n");
  EXPECT_THAT(pulses, IsEmpty());

  // Back the player's way: the pause panel's Map, the map's Home, the home page's Settings.
  Run("tap Canvas/PauseButton\ntap Canvas/PausePanel/Map\nwait 4\ntap Canvas/Home\nframes 2\n"
      "tap Canvas/HomePage/Settings\nframes 2\n");
  ASSERT_TRUE(Shown("Canvas/SetPanel"));
  EXPECT_EQ(Caption("Canvas/SetPanel/Vibration/Switch/Text"), "Off");
  Run("tap Canvas/SetPanel/Vibration/Switch\n");
  EXPECT_EQ(Caption("Canvas/SetPanel/Vibration/Switch/Text"), "On");
  EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::VibrationOff), 0);
}

// Without a motor there is nothing to switch: each panel says so where the switch would be.
TEST_F(VibrationTest, ADeviceWithoutAMotorOffersNoSwitch) {
  PlayFromTheMap(3);
  Run("tap Canvas/PauseButton\n");
  EXPECT_FALSE(Shown("Canvas/PausePanel/Vibration/Switch"));
  EXPECT_TRUE(Shown("Canvas/PausePanel/Vibration/Missing"));
  EXPECT_EQ(Caption("Canvas/PausePanel/Vibration/Missing"), "Not on this device");
  Run("scene MenuAncient\nframes 2\ntap Canvas/HomePage/Settings\nframes 2\n");
  EXPECT_FALSE(Shown("Canvas/SetPanel/Vibration/Switch"));
  EXPECT_TRUE(Shown("Canvas/SetPanel/Vibration/Missing"));
}

}  // namespace
