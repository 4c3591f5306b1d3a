#include "board/GameManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/GameSpeed.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

namespace {

constexpr int kOfflineWait = 10;  // seconds an offline next level or map waits on the end panel

}  // namespace

void GameManager::SwitchPause() {
  engine::Clock& clock = engine().GameClock();
  if (clock.TimeScale() != GameSpeed::kRunning) {
    IsPaused = false;
    clock.SetTimeScale(GameSpeed::kRunning);
    IsPause = false;
    return;
  }
  IsPaused = true;
  if (engine::AudioSource* voice = HeroVoice()) voice->Pause();
  clock.SetTimeScale(GameSpeed::kPaused);
  IsPause = true;
}

void GameManager::ReloadLevel() {
  WaitForReload = true;
  if (LoadingPanel) LoadingPanel->SetActive(true);
  StartCoinCheck();
  if (engine().Platform().Network().IsReachable()) Prefs().SetInt(SaveKeys::SetLocal, 1);
  SceneList::Open(engine(), engine().ActiveSceneIndex());
}

void GameManager::NextLevel() {
  WaitForNextLevel = true;
  StartCoinCheck();
  if (!engine().Platform().Network().IsReachable()) return;
  Prefs().SetInt(SaveKeys::SetLocal, 1);
  Prefs().SetInt(SaveKeys::LevelNumber, Prefs().GetInt(SaveKeys::LevelNumber) + 1);
  SceneList::Open(engine(), SceneList::kMenu);
}

void GameManager::SetToMap() {
  Prefs().SetInt(SaveKeys::LoadFromGame, 1);
}

void GameManager::LoadLevel(int) {
  WaitForMain = true;
  StartCoinCheck();
  if (engine().Platform().Network().IsReachable()) {
    Prefs().SetInt(SaveKeys::SetLocal, 1);
    Prefs().SetInt(SaveKeys::LoadFromGame, 1);
    SceneList::Open(engine(), SceneList::kMenu);
  }
  // The menu's own holder, flag false, takes over once this one is gone.
  if (TouranmentManager::instance) engine().Destroy(&TouranmentManager::instance->gameObject());
}

// One fall-back per battle: a second request joins the count already running instead of
// doubling its pace. Its first pass runs at once, then one a second. The seconds are the
// player's, not the battle's: the way to the map from the pause panel keeps the battle paused
// (time scale 0) while it waits, and a count in game time would never come due.
void GameManager::StartCoinCheck() {
  if (coinCheckStarted_) return;
  coinCheckStarted_ = true;
  nextCoinCheck_ = engine().GameClock().UnscaledNow();
  CheckCoinUpdates();
}

void GameManager::LateUpdate() {
  if (coinCheckStarted_) CheckCoinUpdates();
}

void GameManager::CheckCoinUpdates() {
  const engine::Ticks now = engine().GameClock().UnscaledNow();
  while (!CoinValidated && nextCoinCheck_ <= now) {
    CheckCoinUpdate();
    nextCoinCheck_ += engine::kTicksPerSecond;
  }
}

void GameManager::CheckCoinUpdate() {
  if (CoinTimeOut < kOfflineWait) {
    ++CoinTimeOut;
    return;
  }
  Prefs().SetInt(SaveKeys::SetLocal, 1);
  if (WaitForNextLevel) {
    Prefs().SetInt(SaveKeys::LevelNumber, Prefs().GetInt(SaveKeys::LevelNumber) + 1);
    SceneList::Open(engine(), SceneList::kMenu);
  }
  if (WaitForReload) SceneList::Open(engine(), SceneList::kMenu);
  if (WaitForMain) {
    Prefs().SetInt(SaveKeys::LoadFromGame, 1);
    SceneList::Open(engine(), SceneList::kStart);
  }
}

void GameManager::ReflectNavigation(engine::Reflection& r) {
  r.Value("IsPaused", [this] { return IsPaused; });
  r.Value("IsPause", [this] { return IsPause; });
  r.Value("CoinTimeOut", [this] { return CoinTimeOut; });
  r.Operation("SwitchPause", [this] { SwitchPause(); });
  r.Operation("ReloadLevel", [this] { ReloadLevel(); });
  r.Operation("NextLevel", [this] { NextLevel(); });
  r.Operation("SetToMap", [this] { SetToMap(); });
  r.Operation("LoadLevel", engine::Arg::Int, [this](const nlohmann::json&) { LoadLevel(0); });
}
