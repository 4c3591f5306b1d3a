#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Scenes.h"
#include "board/GameManager.h"
#include "combat/PcControl.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/FrameSteps.h"
#include "level/GameData.h"
#include "level/GameSpeed.h"
#include "level/LevelLibrary.h"
#include "level/Rewards.h"
#include "level/SceneList.h"
#include "progression/SaveKeys.h"
#include "tests/app/GameTest.h"

namespace {

class RecordInBattleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(false);
  }
  void Start(int level, bool tournament) {
    std::string error;
    ASSERT_TRUE(StartLevel(engine, level, tournament, true, error)) << error;
  }
  // Shown frames of 1/60 s, as the player sees them.
  void Play(double seconds) {
    for (long i = 0; i < std::lround(seconds * 60); ++i)
      GameSpeed::StepFrame(engine, engine::kFixedStep);
  }
  int Kept() { return engine.Prefs().GetInt(SaveKeys::RecordSeconds); }
};

// The player's time, not the game's: at x4 a second of play is four of game time, and a pause
// counts nothing. It is written every ten seconds and when the battle is left.
TEST_F(RecordInBattleTest, CountsThePlayersTimeAtAnySpeedAndKeepsItWhenTheBattleIsLeft) {
  Start(3, false);
  ASSERT_TRUE(GameSpeed::Choose(engine.Prefs(), 4));
  Play(9.5);
  EXPECT_EQ(Kept(), 0) << "nothing written before ten seconds";
  Play(1);
  EXPECT_EQ(Kept(), 10);
  GameManager::Instance->SwitchPause();
  Play(30);
  GameManager::Instance->SwitchPause();
  Play(2);
  EXPECT_EQ(Kept(), 10);
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  EXPECT_EQ(Kept(), 12);
  Play(20);
  EXPECT_EQ(Kept(), 12) << "the menu is not a battle";
}

// A tournament's countdown running out is a battle fought and a score, not a loss; its best is
// the score the count-up settles on, whether or not the player watches it to the end.
TEST_F(RecordInBattleTest, ATournamentsEndCountsItsScoreAndOnlyAFallIsALoss) {
  Start(3, true);
  Play(2);
  GameManager& gm = *GameManager::Instance;
  const int score = Rewards::TournamentScore(gm.Val, gm.BaseReward);
  ASSERT_GT(score, 0);
  gm.FinishTouranment();
  gm.FinishTouranment();  // the countdown and a fall may both end it: one battle
  const auto& prefs = engine.Prefs();
  EXPECT_EQ(prefs.GetInt(SaveKeys::RecordBattles), 1);
  EXPECT_EQ(prefs.GetInt(SaveKeys::RecordLosses), 0);
  EXPECT_EQ(prefs.GetInt(SaveKeys::RecordTournamentBest), score);

  Start(3, true);
  Play(2);
  GameManager::Instance->pcControl->Health = 0;
  Play(1);
  EXPECT_EQ(prefs.GetInt(SaveKeys::RecordBattles), 2);
  EXPECT_EQ(prefs.GetInt(SaveKeys::RecordLosses), 1);
  EXPECT_GE(prefs.GetInt(SaveKeys::RecordTournamentBest), score);
}

}  // namespace
