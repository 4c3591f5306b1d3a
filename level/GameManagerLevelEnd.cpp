// GameManager: the win, the tournament finish and the fall, the counted-up reward, the stars and
// the doubled reward.
#include <string>

#include "board/GameManager.h"
#include "combat/PcControl.h"
#include "engine/Ads.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/Rewards.h"
#include "level/Tip.h"
#include "level/TouranmentManager.h"
#include "progression/Coins.h"
#include "progression/Record.h"
#include "progression/SaveKeys.h"

namespace {

// Seconds after the end until the count begins. The stars wait the same 0.9 s, so on a win both
// start together, and the star animation follows at 0.9 + 0.5 = 1.4 s.
constexpr double kCountStart = 0.9;
constexpr double kCountEvery = 0.03;
constexpr double kStarsAfter = 0.9;
constexpr double kStarAnimAfter = 0.5;
constexpr float kVideoWaitLimit = 45;

}  // namespace

// Time adds up only while a request is waiting. Once past 45 s with no video started and no reward
// given, the wait closes and the timer returns to zero, so the next request gets the full limit.
void GameManager::CountVideoWait(float dt) {
  if (!VideoWaitStarted) return;
  VideoWaitTimer += dt;
  if (VideoWaitTimer > kVideoWaitLimit && !VideoStarted && !Rewarded) {
    VideoWaitTimer = 0;
    VideoWaitStarted = false;
  }
}

void GameManager::StopCameraSound() {
  if (engine::GameObject* camera = engine().Find("FXCamera"))
    if (auto* source = camera->GetComponent<engine::AudioSource>()) source->Stop();
}

// The camera's sound stops even when there is no clip or source to play in its place.
void GameManager::PlayEndSound(engine::AudioClip* clip) {
  StopCameraSound();
  if (WinLoseAUS && clip) WinLoseAUS->PlayOneShot(clip);
}

// The label is read back from the saved value, so a change to the coins has to be stored before
// this runs.
void GameManager::ShowCoins() {
  if (CoinText) CoinText->text = std::to_string(Prefs().GetInt(SaveKeys::LastC));
}

void GameManager::AddCoins(int amount) {
  Coins::Add(Prefs(), amount);
  ShowCoins();
}

// A battle ends once: the countdown, a fall and the last enemy's death may each come due after
// another end, and a second end would pay, score or count the battle again over the first.
void GameManager::FinishGameWin() {
  // The flag goes up further down in this same call, and the tournament's finish and the fall
  // raise it too, so whichever end comes first shuts out this one.
  if (GameFinished) return;
  Record::CountWin(Prefs(), LevelIDX, StarRate, DoneTurns);
  Show(WinPanel);
  if (WinUIAnim) WinUIAnim->gameObject().SetActive(true);
  Prefs().SetInt(SaveKeys::FinishedLevel, 1);
  // From here BaseReward holds the win's reward instead of the level's base. The payment, the
  // count-up and a later doubling all read it, so this must run once and before AddCoins.
  BaseReward = Rewards::WinReward(BaseReward, StarRate);
  AddCoins(BaseReward);
  std::string starsKey = SaveKeys::LevelStars(LevelIDX);
  Prefs().SetInt(starsKey, Rewards::StoredStars(Prefs().GetInt(starsKey), StarRate));
  if (StarRate == 1 && Tip::instance)
    if (engine::GameObject* tip = Tip::instance->UpgradeTip()) tip->SetActive(true);
  PlayEndSound(WinSFX);
  // Lesson steps and panels still due by Invoke check this flag and stay shut after the end.
  GameFinished = true;
  // The coins are already paid; this only animates the label. The repeat is not cancelled here, so
  // a doubling granted later reaches CountStep through Rewarded at the next tick.
  InvokeRepeating(&GameManager::SetRewardText, kCountStart, kCountEvery);
  Invoke(&GameManager::ShowStars, kStarsAfter);
  int last = Prefs().GetInt(SaveKeys::LastLevel);
  Prefs().SetInt(SaveKeys::LastLevel, Rewards::LastLevelAfterWin(last, LevelIDX));
}

void GameManager::SetRewardText() {
  TempReward = Rewards::CountStep(TempReward, BaseReward, Rewarded);
  if (RewardCoinText) RewardCoinText->text = "+" + std::to_string(TempReward);
}

void GameManager::ShowStars() {
  if (WinUIAnim) {
    WinUIAnim->AnimationName = "loop";
    WinUIAnim->Initialize();
  }
  Invoke(&GameManager::ShowStarAnim, kStarAnimAfter);
}

// Stars 1 to 3 pick animations 0 to 2: a StarRate of 3 plays index 2. Any other rate leaves the
// object hidden, as the level start left it, and a list too short for the index keeps the name
// already set.
void GameManager::ShowStarAnim() {
  if (StarRate < 1 || StarRate > 3 || !StarsAnim) return;
  StarsAnim->gameObject().SetActive(true);
  auto index = static_cast<std::size_t>(StarRate - 1);
  if (index < StarsAnim->animations.size()) StarsAnim->AnimationName = StarsAnim->animations[index];
  StarsAnim->Initialize();
}

// Scores with the value the count will end on, not the running TempReward, so the record can be
// written before the count-up has begun.
int GameManager::FinalScore() const {
  return Rewards::TournamentScore(Val, Rewards::CountTarget(BaseReward, Rewarded));
}

void GameManager::FinishTouranment() {
  if (GameFinished) return;
  // The finish serves both a fallen hero and one still standing; a missing hero counts as not
  // fallen.
  Record::CountEnd(Prefs(), pcControl && pcControl->Health <= 0, IsTournament(), FinalScore());
  Show(WinTournment);
  if (WinUIAnim) WinUIAnim->gameObject().SetActive(true);
  Prefs().SetInt(SaveKeys::FinishedLevel, 1);
  PlayEndSound(WinSFX);
  GameFinished = true;
  InvokeRepeating(&GameManager::TSetRewardText, kCountStart, kCountEvery);
}

// Each tick rebuilds the score from Val and the reward counted so far, so the label climbs along
// with TempReward.
void GameManager::TSetRewardText() {
  TempReward = Rewards::CountStep(TempReward, BaseReward, Rewarded);
  score = Rewards::TournamentScore(Val, TempReward);
  if (TRewardText) TRewardText->text = std::to_string(score);
  Prefs().SetInt(SaveKeys::HighScore, score);
}

// Also the score panel's way on, after the battle's end: the same battle, counted once.
void GameManager::FinishGameLose() {
  // Only the record is guarded: a call after the end still plays the sound and shows the panel.
  if (!GameFinished) Record::CountEnd(Prefs(), true, IsTournament(), 0);
  PlayEndSound(LoseSFX);
  Show(IsTournament() ? LoseTournment : LosePanel);
  GameFinished = true;
}

void GameManager::ShowMessage(const std::string& text) {
  if (Log) Log->text = text;
  Show(LogConfirm);
}

// Asking also rolls the stored day over. The count is worked out first, because Rewards needs the
// old day beside today's; then both are saved. Later calls on the same day write nothing.
int GameManager::DoublingsToday() {
  int today = engine().Platform().LocalDay();
  int count = Rewards::DoublingsToday(Prefs().GetInt(SaveKeys::DoubleTimes),
                                      Prefs().GetInt(SaveKeys::DoubleDay), today);
  if (Prefs().GetInt(SaveKeys::DoubleDay) != today) {
    Prefs().SetInt(SaveKeys::DoubleDay, today);
    Prefs().SetInt(SaveKeys::DoubleTimes, count);
  }
  return count;
}

// Only sets the messages; DoubleReward tests the same conditions again to decide whether to stop.
// With the limit reached and the reward already taken, the limit's message is the one shown.
void GameManager::RequestDouble() {
  if (Log) Log->text = "Please wait ...";
  if (DoublingsToday() >= Rewards::kDoublingsPerDay)
    ShowMessage("You have watched enough ads today, please try it tomorrow");
  else if (Rewarded)
    ShowMessage("Rewards have been received.");
}

void GameManager::RequestRewardBasedVideo() {
  RequestVideo();
}

// True means the request went ahead and its wait is running. No advert is shown from here;
// DoubleReward does that after a true answer.
bool GameManager::RequestVideo() {
  if (!engine().Platform().Network().IsReachable()) {
    ShowMessage("No internet conecction!");
    return false;
  }
  if (Rewarded) return false;
  VideoRequested = true;
  VideoWaitStarted = true;
  Rewarded = false;
  // Takes down a message left by an earlier refusal.
  if (LogConfirm) LogConfirm->SetActive(false);
  return true;
}

// After a win BaseReward has been paid once, so paying it again doubles it: 50 at the win and 50
// here make 100. There is no check for a second call, so callers test Rewarded first.
void GameManager::GetReward() {
  if (Log) Log->text = "Congratulations! Coins are double now.";
  Rewarded = true;
  AddCoins(BaseReward);
}

void GameManager::DoubleReward() {
  RequestDouble();
  if (Rewarded || DoublingsToday() >= Rewards::kDoublingsPerDay) return;
  // Asked of this request, not of VideoWaitStarted: a video skipped earlier leaves its wait
  // running for 45 s, and a refusal now must not be read as a request that went ahead.
  if (!RequestVideo()) return;
  // With adverts off the reward comes at once, and the day's count of doublings stays as it was.
  if (Prefs().GetInt(SaveKeys::AdsOff) == 1) {
    GetReward();
    return;
  }
  // The advert's reward goes with this controller: a battle left meanwhile gets nothing. It is
  // refused only while another advert covers the screen, and so the button that got here.
  (void)engine().Platform().Ads().ShowRewarded(*this, [this] {
    // The advert answers later, so Rewarded is tested again in case the reward was given
    // meanwhile.
    if (Rewarded) return;
    // The count is asked for afresh, so an advert that runs past midnight is counted on the day it
    // pays.
    Prefs().SetInt(SaveKeys::DoubleTimes, DoublingsToday() + 1);
    GetReward();
  });
}

bool GameManager::IsTournament() const {
  return TouranmentManager::instance && TouranmentManager::instance->IsTournament;
}

void GameManager::ReflectLevelEnd(engine::Reflection& r) {
  r.Field("GameFinished", GameFinished);
  r.Field("BaseReward", BaseReward);
  r.Field("TempReward", TempReward);
  r.Field("Rewarded", Rewarded);
  r.Field("VideoRequested", VideoRequested);
  r.Field("VideoWaitStarted", VideoWaitStarted);
  r.Field("VideoStarted", VideoStarted);
  r.Field("VideoWaitTimer", VideoWaitTimer);
  r.Field("WinPanel", WinPanel);
  r.Field("LosePanel", LosePanel);
  r.Field("WinTournment", WinTournment);
  r.Field("LoseTournment", LoseTournment);
  // A label missing from the scene reads as null, which keeps it apart from one with empty text.
  r.Value("RewardCoinText",
          [this] { return RewardCoinText ? nlohmann::json(RewardCoinText->text) : nullptr; });
  r.Value("TRewardText",
          [this] { return TRewardText ? nlohmann::json(TRewardText->text) : nullptr; });
  r.Value("Log", [this] { return Log ? nlohmann::json(Log->text) : nullptr; });
  r.Field("Val", Val);
  r.Field("score", score);
  // The operations call the methods directly, without the Invoke delays, so a count can be moved
  // on one step at a time.
  r.Operation("FinishGameWin", [this] { FinishGameWin(); });
  r.Operation("FinishTouranment", [this] { FinishTouranment(); });
  r.Operation("FinishGameLose", [this] { FinishGameLose(); });
  r.Operation("SetRewardText", [this] { SetRewardText(); });
  r.Operation("TSetRewardText", [this] { TSetRewardText(); });
  r.Operation("ShowStars", [this] { ShowStars(); });
  r.Operation("ShowStarAnim", [this] { ShowStarAnim(); });
  r.Operation("RequestDouble", [this] { RequestDouble(); });
  r.Operation("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
  r.Operation("GetReward", [this] { GetReward(); });
  r.Operation("DoubleReward", [this] { DoubleReward(); });
}
