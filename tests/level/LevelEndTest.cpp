#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Ads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "progression/SaveKeys.h"
#include "tests/combat/BattleFixture.h"

namespace {

class LevelEndTest : public BattleFixture {
 protected:
  // The board is built once StartLevel has chosen the level, as the map does.
  void SetUp() override {}
  // The level start reads the level's number, and from it sets the reward the win pays.
  void StartLevel(int level, int budget) {
    engine.Prefs().SetInt(SaveKeys::LevelNumber, level);
    BattleFixture::SetUp();
    StartBattle({{"Soldier", 5, 100, 20}});
    gm->StarCondition = budget;
  }
  // The last enemy falls now; its hand-over comes 2 s later and the win 0.4 s after that.
  void KillTheEnemy() {
    Enemy().Health = 0;
    Seconds(2.5);
  }
  // The reward label's text after each counting step, until it has settled for a while.
  std::vector<std::string> CountedLabels(int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps * 2 + 60; ++i) {
      Frames(1);
      const std::string& text = gm->RewardCoinText->text;
      if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
    }
    return seen;
  }
  int Int(std::string_view key) { return engine.Prefs().GetInt(key); }
};

TEST_F(LevelEndTest, LevelSevenInFourMovesOfTwelvePaysTwoStarsAndCountsUp) {
  StartLevel(7, 12);
  // Starting with 40 coins shows that the reward is added to the balance: 40 + 1050 = 1090.
  engine.Prefs().SetInt(SaveKeys::LastC, 40);
  gm->DoneTurns = 4;
  KillTheEnemy();
  EXPECT_TRUE(gm->GameFinished);
  EXPECT_TRUE(gm->WinPanel->ActiveSelf());
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::Interstitial), 1);
  EXPECT_EQ(gm->StarRate, 2);
  // Two stars pay half of the base reward, 2100 / 2 = 1050.
  EXPECT_EQ(Int(SaveKeys::LastC), 40 + 1050);
  EXPECT_EQ(gm->CoinText->text, "1090");
  EXPECT_EQ(Int(SaveKeys::LevelStars(7)), 2);
  EXPECT_EQ(Int(SaveKeys::LastLevel), 7);
  EXPECT_EQ(Int(SaveKeys::FinishedLevel), 1);
  EXPECT_EQ(Plays("WinSFX"), 1);
  auto labels = CountedLabels(12);
  std::vector<std::string> expected;
  // The label counts in hundreds and runs past the reward to 1100 before it settles on the exact
  // 1050.
  for (int shown = 100; shown <= 1100; shown += 100)
    expected.push_back("+" + std::to_string(shown));
  expected.push_back("+1050");
  EXPECT_EQ(labels, expected);
  EXPECT_TRUE(gm->StarsAnim->gameObject().ActiveSelf());
  EXPECT_EQ(gm->StarsAnim->Animation(), "two");
  EXPECT_EQ(gm->WinUIAnim->Animation(), "loop");
}

TEST_F(LevelEndTest, AWinAgainWithFewerStarsKeepsTheStoredStarsAndLastLevel) {
  StartLevel(3, 12);
  // The stored values are better than this win will give, one star and level 3, so they must
  // survive it. The coins are still paid: a third of 900 for one star.
  engine.Prefs().SetInt(SaveKeys::LevelStars(3), 3);
  engine.Prefs().SetInt(SaveKeys::LastLevel, 10);
  gm->DoneTurns = 9;
  KillTheEnemy();
  EXPECT_EQ(gm->StarRate, 1);
  EXPECT_EQ(Int(SaveKeys::LevelStars(3)), 3);
  EXPECT_EQ(Int(SaveKeys::LastLevel), 10);
  EXPECT_EQ(Int(SaveKeys::LastC), 300);
}

TEST_F(LevelEndTest, ADoubledOneStarWinOfLevelThreeAddsSixHundredInAll) {
  StartLevel(3, 12);
  gm->DoneTurns = 11;
  KillTheEnemy();
  // The interstitial shown by the win has to be closed before the rewarded video can take the
  // screen.
  engine.Platform().Ads().Tap();  // close the interstitial
  engine.Platform().SetLocalDayOverride(20261223);
  gm->DoubleReward();
  ASSERT_EQ(engine.Platform().Ads().Showing(), engine::AdvertKind::Rewarded);
  engine.RunFor(10);  // the video's whole countdown
  EXPECT_TRUE(gm->Rewarded);
  EXPECT_EQ(gm->Log->text, "Congratulations! Coins are double now.");
  // The win paid 300 and the video adds the same 300 again.
  EXPECT_EQ(Int(SaveKeys::LastC), 600);
  EXPECT_EQ(Int(SaveKeys::DoubleTimes), 1);
  EXPECT_EQ(gm->RewardCoinText->text, "+600");
  // A second request for the same win is refused with a message, and the balance stays at 600.
  gm->DoubleReward();
  EXPECT_EQ(gm->Log->text, "Rewards have been received.");
  EXPECT_TRUE(gm->LogConfirm->ActiveSelf());
  EXPECT_EQ(Int(SaveKeys::LastC), 600);
}

TEST_F(LevelEndTest, FiveVideosADayAndAdvertsOff) {
  StartLevel(2, 12);
  engine.Prefs().SetInt(SaveKeys::AdsOff, 1);
  // Five doublings are already counted for the day that the platform reports, so the next request
  // meets the daily limit.
  engine.Prefs().SetInt(SaveKeys::DoubleTimes, 5);
  engine.Prefs().SetInt(SaveKeys::DoubleDay, 20261223);
  engine.Platform().SetLocalDayOverride(20261223);
  KillTheEnemy();
  // Turning adverts off also drops the interstitial that a win would otherwise show.
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::Interstitial), 0);
  gm->DoubleReward();
  EXPECT_EQ(gm->Log->text, "You have watched enough ads today, please try it tomorrow");
  EXPECT_FALSE(gm->Rewarded);
  // The next day the count starts again; with adverts off the doubling comes at once.
  engine.Platform().SetLocalDayOverride(20261224);
  gm->DoubleReward();
  EXPECT_TRUE(gm->Rewarded);
  // The new day resets the count, and a doubling without a video does not add to it.
  EXPECT_EQ(Int(SaveKeys::DoubleTimes), 0);
  EXPECT_EQ(Int(SaveKeys::DoubleDay), 20261224);
  EXPECT_EQ(Int(SaveKeys::LastC), 2 * 600);  // three stars: the whole 600, twice
}

// A video skipped online leaves its wait running; the network gone, the next press is refused
// like any other and nothing is paid, shown or counted, with adverts or without.
class OfflineDoublingTest : public LevelEndTest, public testing::WithParamInterface<bool> {};

TEST_P(OfflineDoublingTest, IsRefusedEvenWithAnEarlierVideosWaitRunning) {
  StartLevel(2, 12);
  KillTheEnemy();
  engine.Platform().Ads().Tap();  // the interstitial
  const int coins = Int(SaveKeys::LastC);
  gm->DoubleReward();
  ASSERT_EQ(engine.Platform().Ads().Showing(), engine::AdvertKind::Rewarded);
  engine.Platform().Ads().Tap();  // skipped: no reward
  ASSERT_TRUE(gm->VideoWaitStarted);
  engine.Prefs().SetInt(SaveKeys::AdsOff, GetParam() ? 1 : 0);
  engine.Platform().Network().SetOverride(false);
  gm->DoubleReward();
  EXPECT_EQ(gm->Log->text, "No internet conecction!");
  EXPECT_FALSE(engine.Platform().Ads().IsShowing());
  engine.RunFor(12);
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::Rewarded), 1);
  EXPECT_FALSE(gm->Rewarded);
  EXPECT_EQ(Int(SaveKeys::LastC), coins);
  EXPECT_EQ(Int(SaveKeys::DoubleTimes), 0);
  EXPECT_EQ(gm->RewardCoinText->text, "+600");
}

INSTANTIATE_TEST_SUITE_P(AdvertsOnAndOff, OfflineDoublingTest, testing::Bool());

TEST_F(LevelEndTest, NoNetworkRefusesTheVideo) {
  StartLevel(2, 12);
  KillTheEnemy();
  // The network is cut only after the win, so the refusal concerns the video alone.
  engine.Platform().Network().SetOverride(false);
  gm->DoubleReward();
  EXPECT_EQ(gm->Log->text, "No internet conecction!");
  EXPECT_TRUE(gm->LogConfirm->ActiveSelf());
  // The wait for a video must not have begun, since none is going to be shown.
  EXPECT_FALSE(gm->VideoWaitStarted);
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::Rewarded), 0);
}

TEST_F(LevelEndTest, TheHeroFallingInNormalPlayEndsInTheTournamentFinishWithScoreZero) {
  StartLevel(4, 12);
  engine.Prefs().SetInt(SaveKeys::HighScore, 999);
  hero->Health = 0;
  Seconds(0.45);
  EXPECT_TRUE(gm->GameFinished);
  EXPECT_TRUE(gm->WinTournment->ActiveSelf());
  EXPECT_FALSE(gm->WinPanel->ActiveSelf());
  EXPECT_EQ(HeroAnimState(), HeroState::kDead);
  Seconds(2);
  EXPECT_EQ(gm->TRewardText->text, "0");
  EXPECT_EQ(Int(SaveKeys::HighScore), 0);
  EXPECT_EQ(Int(SaveKeys::LastC), 0);
  // The last enemy dying afterwards changes nothing: the end was already pending.
  Enemy().Health = 0;
  Seconds(3);
  EXPECT_FALSE(gm->WinPanel->ActiveSelf());
  gm->FinishGameLose();
  EXPECT_TRUE(gm->LosePanel->ActiveSelf());
  EXPECT_EQ(Plays("LoseSFX"), 1);
}

// Whichever end comes first is the battle's end: a later one shows, pays and scores nothing.
enum class End { Win, Countdown };
struct EndOrder {
  const char* name;
  End first, second;
  const char* panel;
};
// A plain call rather than a member-function pointer: GCC 12's UndefinedBehaviorSanitizer reports
// a misaligned fixture on the second call through a stored pointer to member.
void Finish(GameManager& gm, End end) {
  end == End::Win ? gm.FinishGameWin() : gm.FinishTouranment();
}
void PrintTo(const EndOrder& order, std::ostream* os) {
  *os << order.name;
}

class EndOrderTest : public LevelEndTest, public testing::WithParamInterface<EndOrder> {};

TEST_P(EndOrderTest, AnEndedBattleEndsNothingAgain) {
  const EndOrder& c = GetParam();
  StartLevel(2, 12);
  gm->Val = 3;
  Finish(*gm, c.first);
  Seconds(3);
  const int coins = Int(SaveKeys::LastC), highScore = Int(SaveKeys::HighScore);
  const int battles = Int(SaveKeys::RecordBattles);
  Finish(*gm, c.second);
  Seconds(3);
  for (const auto* panel : {&gm->WinPanel, &gm->WinTournment})
    EXPECT_EQ((*panel)->ActiveSelf(), (*panel)->name == c.panel) << (*panel)->name;
  EXPECT_EQ(Int(SaveKeys::LastC), coins);
  EXPECT_EQ(Int(SaveKeys::HighScore), highScore);
  EXPECT_EQ(Int(SaveKeys::RecordBattles), battles);
  EXPECT_EQ(Plays("WinSFX"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EndOrderTest,
    testing::Values(EndOrder{"WinThenCountdown", End::Win, End::Countdown, "WinPanel"},
                    EndOrder{"ScoreThenWin", End::Countdown, End::Win, "WinTournment"},
                    EndOrder{"WinTwice", End::Win, End::Win, "WinPanel"},
                    EndOrder{"ScoreTwice", End::Countdown, End::Countdown, "WinTournment"}),
    [](const testing::TestParamInfo<EndOrder>& info) { return std::string(info.param.name); });

TEST_F(LevelEndTest, TheTournamentScoreCountsUpByItsMultiplier) {
  StartLevel(2, 12);
  gm->Val = 3;
  gm->FinishTouranment();
  Seconds(3);
  // The score is the base reward times Val: 2 * 300 * 3 = 1800.
  EXPECT_EQ(gm->TRewardText->text, "1800");
  EXPECT_EQ(Int(SaveKeys::HighScore), 1800);
}

}  // namespace
