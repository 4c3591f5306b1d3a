#include <gtest/gtest.h>

#include <sstream>

#include "app/Harness.h"
#include "app/OutOfSight.h"
#include "app/Scenes.h"
#include "engine/Services.h"
#include "tests/app/GameTest.h"

namespace {

// The game from its start scene, played through the screen as a finger plays it.
class OutOfSightTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
    Run({"pref PlayCount int 2", "pref LastLevel int 2", "scene Start", "wait 2.5", "tap 540,300",
         "tap Canvas/HomePage/Play", "wait 3"});
  }
  void Run(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines)
      ASSERT_TRUE(harness_.RunLine(line, ++line_)) << err_.str();
  }
  float TimeScale() { return engine.GameClock().TimeScale(); }
  bool Shown(const char* path) {
    engine::GameObject* o = engine.FindIncludingInactive(path);
    return o && o->ActiveInHierarchy();
  }

 private:
  std::ostringstream out_, err_;
  Harness harness_{engine, out_, err_};
  int line_ = 0;
};

// Hidden, the battle pauses as its pause button pauses it: panel and all, in the next frame,
// by a press the battle's journal keeps, while its lesson panel waits to be read too (the pause
// panel opens over it); a second hide leaves it paused; Resume plays on.
TEST_F(OutOfSightTest, HidingPausesTheBattleInPlayAsItsPauseButtonDoes) {
  EXPECT_FALSE(BattleInPlay(engine)) << "the map";
  EXPECT_FALSE(PauseBattleInPlay(engine));
  Run({"tap Canvas/Map/Content/Level3", "tap Canvas/LevelInfo/Play", "wait 5"});
  ASSERT_EQ(engine.ActiveSceneName(), "Forest");
  ASSERT_TRUE(Shown("MageTut"));
  EXPECT_TRUE(BattleInPlay(engine));
  EXPECT_TRUE(PauseBattleInPlay(engine)) << "a lesson being read pauses too";
  Run({"frames 1"});
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(Shown("PausePanel"));
  Run({"tap Canvas/PausePanel/Resume"});
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(Shown("MageTut")) << "still to be read";

  Run({"tap Canvas/MageTut/Control"});
  EXPECT_TRUE(PauseBattleInPlay(engine));
  Run({"frames 1"});
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_FALSE(BattleInPlay(engine));
  EXPECT_FALSE(PauseBattleInPlay(engine));
  Run({"frames 2"});
  EXPECT_EQ(TimeScale(), 0) << "a second hide does not press Resume";

  Run({"tap Canvas/PausePanel/Resume"});
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(BattleInPlay(engine));
  Run({"call GameManager.FinishGameWin", "frames 1"});
  EXPECT_FALSE(BattleInPlay(engine)) << "won";
  EXPECT_FALSE(PauseBattleInPlay(engine));
  Run({"frames 2"});
  EXPECT_FALSE(Shown("PausePanel"));
}

// A tournament runs against its clock with no pause button: it is in play (the screen stays
// awake) but hiding it presses nothing.
TEST_F(OutOfSightTest, ATournamentIsInPlayButOffersNothingToPause) {
  Run({"tap Canvas/Home", "tap Canvas/HomePage/Tournament", "wait 2"});
  ASSERT_TRUE(Shown("Timer"));
  EXPECT_TRUE(BattleInPlay(engine));
  EXPECT_FALSE(PauseBattleInPlay(engine));
  Run({"frames 2"});
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(Shown("PausePanel"));
}

// The first level's lesson lays its cover over the whole screen but the lit chain and the pause
// button, which lies over it: hiding pauses the step as a finger would.
TEST_F(OutOfSightTest, ALessonStepUnderItsCoverPausesToo) {
  Run({"pref PlayCount int 0", "tap Canvas/Home", "tap Canvas/HomePage/Play", "wait 3"});
  ASSERT_EQ(engine.ActiveSceneName(), "Forest");
  ASSERT_TRUE(Shown("TutBackDisable"));
  EXPECT_TRUE(BattleInPlay(engine));
  EXPECT_TRUE(PauseBattleInPlay(engine));
  Run({"frames 1"});
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_TRUE(Shown("PausePanel"));
}

}  // namespace
