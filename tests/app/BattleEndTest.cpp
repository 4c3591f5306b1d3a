#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Ads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/Rewards.h"
#include "level/SceneList.h"
#include "menus/Time_Manager.h"
#include "progression/SaveKeys.h"
#include "tests/app/GameTest.h"

namespace {

// Battles as the player reaches them, ended as they end in play.
class BattleEndTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    Prefs().SetInt(SaveKeys::AdsOff, 1);     // no interstitial over the end panels
    Prefs().SetInt(SaveKeys::PlayCount, 2);  // not the first play, which skips the home page
  }
  engine::PlayerPrefs& Prefs() { return engine.Prefs(); }
  void Click(const std::string& path) {
    engine::GameObject* o = engine.FindIncludingInactive(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Click();
  }
  // The home page's Tournament control plays the level after the highest one won.
  GameManager& Tournament(int level) {
    Prefs().SetInt(SaveKeys::LastLevel, level - 1);
    EXPECT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    Click("Tournament");
    engine.RunFrames(2);
    EXPECT_EQ(engine.ActiveSceneName(), "Forest");
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), level);
    return *GameManager::Instance;
  }
  // The map's level button, then Play.
  GameManager& FromTheMap(int level) {
    Prefs().SetInt(SaveKeys::LastLevel, level - 1);
    Prefs().SetInt(SaveKeys::PlayCount, 2);     // an odd count waits for an advert first
    Prefs().SetInt(SaveKeys::LoadFromGame, 1);  // the menu opens on the map
    EXPECT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    engine.RunFrames(1);
    Click("Canvas/Map/Content/Level" + std::to_string(level));
    Click("Canvas/LevelInfo/Play");
    engine.RunFrames(2);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), level);
    return *GameManager::Instance;
  }
  // Every enemy falls at once, in the first move's time: the win pays three stars.
  void Win(GameManager& gm) {
    engine.RunFor(2);
    for (const auto& enemy : gm.Enemies)
      enemy->Health = 0;
    engine.RunFor(5);
    ASSERT_TRUE(Shown("WinPanel"));
  }
  bool Shown(const char* name) { return engine.FindIncludingInactive(name)->ActiveSelf(); }
};

// The balance is a stored integer with no upper bound in the rules: at its top a win and its
// doubling stop there, and a balance below zero (an edited save) is added to, never wrapped.
TEST_F(BattleEndTest, AWinAndItsDoublingNeverWrapTheBalance) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int before, afterWin, afterDoubling;
  };
  const int reward = Rewards::BaseReward(2);  // three stars of level 2
  const Case cases[] = {
      {kMax - 100, kMax, kMax},
      {kMax - 2 * reward, kMax - reward, kMax},
      {-2'147'483'049, -2'147'483'049 + reward, -2'147'483'049 + 2 * reward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Prefs().SetInt(SaveKeys::LastC, c.before);
    GameManager& gm = FromTheMap(2);
    Win(gm);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), c.afterWin);
    EXPECT_EQ(gm.CoinText->text, std::to_string(c.afterWin));
    Click("Canvas/WinPanel/DoubleButton");  // adverts off: the doubling comes at once
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), c.afterDoubling);
  }
}

// Once the reward is doubled the control takes no press: it says so, and a press asks nothing.
TEST_F(BattleEndTest, DoubleCoinsIsNotPressableOnceTheRewardIsDoubled) {
  Prefs().SetInt(SaveKeys::AdsOff, 0);
  GameManager& gm = FromTheMap(2);
  Win(gm);
  engine.Platform().Ads().Tap();  // the win's interstitial
  auto* doubling =
      engine.FindIncludingInactive("Canvas/WinPanel/DoubleButton")->GetComponent<engine::Button>();
  EXPECT_TRUE(doubling->interactable);
  doubling->Click();
  ASSERT_EQ(engine.Platform().Ads().Showing(), engine::AdvertKind::Rewarded);
  EXPECT_TRUE(doubling->interactable) << "pressable until the video has paid";
  engine.RunFor(12);  // the whole video
  ASSERT_TRUE(gm.Rewarded);
  const int coins = Prefs().GetInt(SaveKeys::LastC);
  EXPECT_FALSE(doubling->interactable);
  EXPECT_EQ(doubling->gameObject().GetComponentInChildren<engine::Text>()->text, "Coins doubled");
  gm.LogConfirm->SetActive(false);
  doubling->Click();
  engine.RunFor(12);
  EXPECT_FALSE(gm.LogConfirm->ActiveSelf()) << "no message either: the press asked nothing";
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::Rewarded), 1);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), coins);
}

struct TournamentEnd {
  const char* name;
  void (*end)(GameManager&);  // nothing: the countdown runs out
  const char* panel;
  bool scored;
};

// However a tournament ends, it ends once: nothing that comes due later (the countdown, a
// pending end) opens a panel over the first, pays, scores or counts the battle again.
TEST_F(BattleEndTest, ATournamentEndsOnceHoweverItEnds) {
  const TournamentEnd ends[] = {
      {"every enemy killed",
       [](GameManager& gm) {
         for (const auto& enemy : gm.Enemies)
           enemy->Health = 0;
       },
       "WinPanel", false},
      {"the hero falls", [](GameManager& gm) { gm.pcControl->Health = 0; }, "WinTournment", true},
      {"the countdown runs out", nullptr, "WinTournment", true},
  };
  constexpr int kEarlierBest = 500;
  constexpr int kUntouched = -7;
  for (const TournamentEnd& c : ends) {
    SCOPED_TRACE(c.name);
    Prefs().SetInt(SaveKeys::RecordTournamentBest, kEarlierBest);
    Prefs().SetInt(SaveKeys::RecordBattles, 0);
    Prefs().SetInt(SaveKeys::HighScore, kUntouched);
    Prefs().SetInt(SaveKeys::LastC, 0);
    GameManager& gm = Tournament(7);
    engine.RunFor(12);
    if (c.end) c.end(gm);
    engine.RunFor(c.end ? 5 : 109);
    ASSERT_TRUE(gm.GameFinished);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Time_Manager::instance->timerIsRunning) << "the countdown stops with the battle";
    const int coins = Prefs().GetInt(SaveKeys::LastC);
    const int score = Rewards::TournamentScore(gm.Val, gm.BaseReward);
    if (c.scored) Click("Canvas/WinTournment/ContinueButton");

    engine.RunFor(130);
    EXPECT_FALSE(Shown("WinTournment")) << "the score panel opens no more";
    EXPECT_EQ(Shown("WinPanel"), !c.scored);
    EXPECT_EQ(Shown("LoseTournment"), c.scored);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), coins);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::RecordBattles), 1);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::HighScore), c.scored ? score : kUntouched);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::RecordTournamentBest),
              c.scored ? std::max(score, kEarlierBest) : kEarlierBest);
  }
}

// The countdown is the player's time at the board: it holds while a lesson keeps the board shut
// (from the start until the lesson panel's control closes it) and while the opening dialog
// keeps play closed.
TEST_F(BattleEndTest, TheTournamentCountdownHoldsWhileALessonKeepsTheBoardClosed) {
  struct Case {
    int level;
    const char* lesson;
    double opensAt;  // seconds after the start at which the board opens for the countdown
  };
  const Case cases[] = {
      {3, "MageTut", 20},  // the panel comes 2.5 s in; the player reads it until 20 s
      {4, nullptr, 8.7},   // the dialog's three steps of 2.9 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameManager& gm = Tournament(c.level);
    engine.RunFor(c.opensAt);
    ASSERT_TRUE(Time_Manager::instance);
    Time_Manager& countdown = *Time_Manager::instance;
    EXPECT_NEAR(countdown.timeIsRemaining, 120, 0.05);
    if (c.lesson) {
      EXPECT_TRUE(Shown(c.lesson));
      Click(std::string("Canvas/") + c.lesson + "/Control");
    }
    EXPECT_FALSE(gm.LessonHoldsBoard());
    engine.RunFor(120 - 0.1);
    EXPECT_FALSE(gm.GameFinished);
    engine.RunFor(0.2);
    EXPECT_TRUE(gm.GameFinished);
    EXPECT_TRUE(Shown("WinTournment"));
  }
}

}  // namespace
