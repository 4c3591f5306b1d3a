#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Harness.h"
#include "app/Scenes.h"
#include "board/GameManager.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/FrameSteps.h"
#include "level/GameData.h"
#include "level/GameSpeed.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "menus/GameSpeedControl.h"
#include "progression/SaveKeys.h"
#include "tests/TestTemp.h"
#include "tests/app/GameTest.h"

namespace {

// Plays one level through the autoplay and parses its output as JSON lines, one object per run, so
// runs at different speeds can be compared field by field. A non-zero result fails the test with
// the autoplay's own error text.
std::vector<nlohmann::json> Autoplay(int level, std::uint64_t seed, int runs, int speed) {
  AutoplayPlan plan;
  plan.levels = {level};
  plan.seed = seed;
  plan.runs = runs;
  plan.speed = speed;
  std::ostringstream out, err;
  EXPECT_EQ(RunAutoplay(plan, out, err), 0) << err.str();
  std::vector<nlohmann::json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// A boss of two enemies over 28 moves (the hero hurt), and a short boss fight: the bot's
// presses fall on the same game steps at every speed, so nothing but the frames may change,
// not even the game time the battle took.
TEST(GameSpeedTest, ABotBattleIsTheSameAtEverySpeedInItsShareOfTheFrames) {
  struct Case {
    int level;
    std::uint64_t seed;
    int runs;
  };
  for (const Case& c : {Case{20, 1, 1}, Case{10, 1, 2}}) {
    std::vector<nlohmann::json> atOne = Autoplay(c.level, c.seed, c.runs, 1);
    ASSERT_EQ(atOne.size(), static_cast<size_t>(c.runs));
    for (int speed : {2, 4}) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " at x" + std::to_string(speed));
      std::vector<nlohmann::json> faster = Autoplay(c.level, c.seed, c.runs, speed);
      ASSERT_EQ(faster.size(), atOne.size());
      for (size_t i = 0; i < atOne.size(); ++i) {
        EXPECT_TRUE(atOne[i]["won"].get<bool>());
        for (const char* field :
             {"won", "stars", "moves", "seconds", "heroHealth", "heroLowestHealth", "seed"})
          EXPECT_EQ(faster[i][field], atOne[i][field]) << field;
        long frames = atOne[i]["frames"].get<long>();
        EXPECT_EQ(faster[i]["frames"].get<long>(), (frames + speed - 1) / speed);
      }
    }
  }
}

TEST(GameSpeedTest, TheSettingReadsOnlyItsChoices) {
  engine::Engine engine;
  engine::PlayerPrefs& prefs = engine.Prefs();
  EXPECT_EQ(GameSpeed::Setting(prefs), 1);  // absent
  struct Case {
    int stored, read;
  };
  // A stored value that is not one of the choices reads as 1, even when it lies between two of
  // them, as 3 does, or is zero, negative or huge.
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{3, 1}, Case{0, 1}, Case{-4, 1},
                 Case{8, 1}, Case{1 << 30, 1}}) {
    prefs.SetInt(SaveKeys::GameSpeed, c.stored);
    EXPECT_EQ(GameSpeed::Setting(prefs), c.read) << c.stored;
  }
  // A refused choice must leave the earlier one stored, so 2 survives the attempt to set 3.
  prefs.SetInt(SaveKeys::GameSpeed, 2);
  EXPECT_FALSE(GameSpeed::Choose(prefs, 3));
  EXPECT_EQ(prefs.GetInt(SaveKeys::GameSpeed), 2);
}

class SpeedInScenesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(false);
    engine.Prefs().SetInt(SaveKeys::AdsOff, 1);
    ASSERT_TRUE(GameSpeed::Choose(engine.Prefs(), 4));
  }
  int StepsOfOneFrame() {
    std::uint64_t before = engine.GameClock().FrameCount();
    int ran = GameSpeed::StepFrame(engine, engine::kFixedStep);
    EXPECT_EQ(engine.GameClock().FrameCount() - before, static_cast<std::uint64_t>(ran));
    return ran;
  }
  void Start(int level, bool tournament) {
    std::string error;
    ASSERT_TRUE(StartLevel(engine, level, tournament, true, error)) << error;
  }
};

// The speed is more steps, never a faster clock: the pause still freezes the battle at x4, and
// the menu and a tournament (whose two minutes are game time) run a step a frame.
TEST_F(SpeedInScenesTest, OnlyAnOrdinaryBattleRunsFasterAndThePauseStillHolds) {
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  EXPECT_EQ(StepsOfOneFrame(), 1);
  Start(3, true);
  EXPECT_EQ(StepsOfOneFrame(), 1);
  Start(3, false);
  EXPECT_EQ(StepsOfOneFrame(), 4);
  EXPECT_EQ(engine.GameClock().TimeScale(), 1);
  GameManager::Instance->SwitchPause();
  double frozen = engine.GameClock().Time();
  EXPECT_EQ(StepsOfOneFrame(), 4);
  EXPECT_EQ(engine.GameClock().Time(), frozen);
}

// Reading time is not game time: at x4 each dialog bubble stays up its 2.9 s in shown frames and
// a lesson panel runs a step a frame until its control closes it; the battle around them runs at
// x4.
TEST_F(SpeedInScenesTest, ADialogBubbleOrALessonPanelRunsAStepAFrame) {
  Start(4, false);
  GameManager& gm = *GameManager::Instance;
  int before = 0;
  while (!gm.D01->ActiveSelf() && before < 1000)
    before += StepsOfOneFrame() == 4;
  EXPECT_EQ(before, 44) << "2.9 s at four steps a frame";
  for (const auto* bubble : {&gm.D01, &gm.D02}) {
    int shown = 0;
    while ((*bubble)->ActiveSelf() && shown < 1000) {
      EXPECT_EQ(StepsOfOneFrame(), 1);
      ++shown;
    }
    EXPECT_NEAR(shown, 174, 1) << "2.9 s a step a frame, but for the frame it opened in";
  }
  EXPECT_EQ(StepsOfOneFrame(), 4);

  using Panel = engine::Ref<engine::GameObject> GameManager::*;
  const std::pair<int, Panel> panels[] = {
      {1, &GameManager::Tut01},       {2, &GameManager::SoldierTut},
      {3, &GameManager::MageTut},     {5, &GameManager::DragonTut},
      {8, &GameManager::KeyTutPanel}, {12, &GameManager::BombTutPanel}};
  for (auto [level, panel] : panels) {
    SCOPED_TRACE("level " + std::to_string(level));
    Start(level, false);
    GameManager& lesson = *GameManager::Instance;
    for (int frame = 0; frame < 1000 && !(lesson.*panel)->ActiveInHierarchy(); ++frame)
      StepsOfOneFrame();
    for (int frame = 0; frame < 600; ++frame)
      ASSERT_EQ(StepsOfOneFrame(), 1) << "frame " << frame;
    (lesson.*panel)->SetActive(false);  // as its control or the step's move hides it
    EXPECT_EQ(StepsOfOneFrame(), 4);
  }
}

// A script's frames are shown frames; its waits are game time.
TEST_F(SpeedInScenesTest, AScriptWaitsInGameTimeAndCountsShownFrames) {
  std::ostringstream out, err;
  Harness harness(engine, out, err);
  int line = 0;
  // Runs one script line and returns the game steps it took, with the line numbers counting up as
  // in a real script.
  auto steps = [&](const std::string& command) {
    std::uint64_t before = engine.GameClock().FrameCount();
    EXPECT_TRUE(harness.RunLine(command, ++line)) << err.str();
    return engine.GameClock().FrameCount() - before;
  };
  steps("level 3");
  EXPECT_EQ(steps("frames 1"), 4u);
  EXPECT_EQ(steps("frames 10"), 40u);
  // One second is 60 steps whatever the speed, so at x4 it passes in 15 shown frames.
  EXPECT_EQ(steps("wait 1"), 60u);
  EXPECT_EQ(steps("wait 0.05"), 4u);  // three steps' wait takes the whole frame they fall in
}

// Both settings panels carry the control; a press keeps the choice and lights it alone.
TEST_F(SpeedInScenesTest, EachSettingsPanelChoosesAndShowsTheSpeed) {
  struct Case {
    const char* what;
    std::function<void()> open;
    const char* panel;
  };
  const Case cases[] = {
      {"menu", [&] { EXPECT_TRUE(engine.LoadSceneNow(SceneList::kMenuName)); }, "SetPanel"},
      {"battle", [&] { Start(3, false); }, "PausePanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(GameSpeed::Choose(engine.Prefs(), 4));
    c.open();
    engine.FindIncludingInactive(c.panel)->SetActive(true);
    engine.RunFrames(1);
    engine::GameObject* row = engine.FindIncludingInactive(std::string(c.panel) + "/GameSpeed");
    ASSERT_NE(row, nullptr);
    auto* control = row->GetComponent<GameSpeedControl>();
    auto lit = [&] {
      std::vector<int> shown;
      for (size_t i = 0; i < GameSpeed::kChoices.size(); ++i)
        if (control->Buttons[i]->color == engine::Color::White())
          shown.push_back(GameSpeed::kChoices[i]);
      return shown;
    };
    EXPECT_THAT(lit(), testing::ElementsAre(4));
    row->FindChild("Speed2")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::GameSpeed), 2);
    EXPECT_THAT(lit(), testing::ElementsAre(2));
    EXPECT_EQ(control->Underline->localPosition.x, row->FindChild("Speed2")->localPosition.x);
  }
}

TEST(GameSpeedOptionTest, TheOptionTakesOnlyTheChoicesAndSetsTheSetting) {
  for (const char* bad : {"3", "0", "x4", ""}) {
    std::ostringstream out, err;
    std::istringstream in;
    EXPECT_EQ(RunApp({"--headless", "--speed", bad}, in, out, err), Harness::kScriptError) << bad;
  }
  std::ostringstream out, err;
  // The script arrives on standard input, which "--script -" reads, and its one expectation sees
  // the preference that "--speed 2" has set.
  std::istringstream in("expect /prefs/GameSpeed 2\n");
  ScopedTempDir temp("hexfray-speed-option");
  EXPECT_EQ(RunApp({"--headless", "--offline", "--speed", "2", "--script", "-", "--save",
                    (temp / "save.db").string()},
                   in, out, err),
            Harness::kOk)
      << err.str();
}

}  // namespace
