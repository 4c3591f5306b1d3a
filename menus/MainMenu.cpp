/*
 * Drives the menu scene from the saved preferences. Start restores the hero, the volumes and the
 * coins and chooses between the home page and the level map; Update then carries on whatever takes
 * time: the delayed launch, the map scroll, the hero carousel and the settings animation. A launch
 * needs its level index and ENV set beforehand, because LoadTargetScene picks the battle scene
 * from ENV alone. The map scroll remembers where it last put the bar, which is how it notices that
 * the player has moved it.
 */
#include "menus/MainMenu.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/DataFiles.h"
#include "level/GameSpeed.h"
#include "level/LevelData.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "menus/LevelButton.h"
#include "progression/Coins.h"
#include "progression/SaveKeys.h"

engine::Ref<MainMenu> MainMenu::Instance;
int MainMenu::CharIndex = 0;

namespace {

constexpr float kLaunchWait = 5;
constexpr int kFreeCoins = 500;  // a rewarded video watched in the menu

// The share of the remaining distance to cover this frame. The clamp makes a long frame land on
// the target and not beyond it: at rate 7, a dt of 0.02 gives 0.14 and a dt of 0.5 gives 1.
float Step01(float dt, float rate) {
  return std::clamp(dt * rate, 0.0f, 1.0f);
}

}  // namespace

bool IsTallScreen(float aspect) {
  // Exact float comparison, so only these ratios match: 1080 by 2160 gives 0.5 and does, 1080 by
  // 1920 gives 0.5625 and does not.
  return aspect == 0.5f || aspect == 0.48648643f || aspect == 0.47368422f;
}

void MainMenu::Awake() {
  Instance = this;
}

// Only a change is made, as the shop asks again every frame.
void MainMenu::ShowSelectedCharacter() {
  std::string_view selected =
      SaveKeys::SelectedHero(Prefs().GetString(SaveKeys::SelectedCharacter));
  const std::pair<engine::GameObject*, std::string_view> characters[] = {
      {HeroMenu, "Hero"}, {FemaleMenu, "Female"}, {Hero2Menu, "Hero2"}};
  for (auto [character, hero] : characters)
    if (character && character->ActiveSelf() != (hero == selected))
      character->SetActive(hero == selected);
}

void MainMenu::Start() {
  engine::Engine& e = engine();
  e.GameClock().SetTimeScale(GameSpeed::kRunning);
  // Made only when there is none, so a holder already present keeps its ActiveLevel.
  if (!LevelDataHolder::Instance && LevelHolder)
    e.Instantiate(*LevelHolder, engine::Vec3{}, engine::Quat{});
  AnchorSeted = false;
  // The default is stored before the characters are shown, so a new save already has a choice to
  // read.
  if (Prefs().GetString(SaveKeys::SelectedCharacter).empty())
    Prefs().SetString(SaveKeys::SelectedCharacter, "Hero");
  ShowSelectedCharacter();
  if (MusicSlider) MusicSlider->SetValue(Prefs().GetFloat(SaveKeys::Master));
  if (SFXSlider) SFXSlider->SetValue(Prefs().GetFloat(SaveKeys::SFX));
  const bool online = e.Platform().Network().IsReachable();
  // A 1 here skips the home page and goes straight to the map, which SetMapValue sets scrolling.
  if (Prefs().GetInt(SaveKeys::LoadFromGame) == 1) {
    if (!online) {
      PrepareData();
    } else {
      LevelsCount = Levels::kLast;
      ScrollSpeed = static_cast<float>(AnchorLevel()) / 60;
    }
    Show(HomePage, false);
    Show(NoNerworkPanel, false);
    WatchNetwork();
    SetMapValue();
    // Shown once per save, on a return to the map with at least 30000 coins; the stored 1 keeps it
    // from coming back.
    if (Prefs().GetInt(SaveKeys::UpgradeHelp) == 0 && Prefs().GetInt(SaveKeys::LastC) > 29999) {
      Show(Help, true);
      Prefs().SetInt(SaveKeys::UpgradeHelp, 1);
      Show(Flash, true);
    }
  } else {
    if (!online) {
      PrepareData();
      // The player is told why the free coins and adverts are missing; the watch hides it.
      Show(NoNerworkPanel, true);
    }
    Show(HomePage, true);
  }
  Target = 0;
  UpdateCoin();
  // The flags are cleared a second late, so they can still be read while the scene starts up.
  Invoke(&MainMenu::ResetFinishGame, 1);
}

void MainMenu::PrepareData() {
  // Only the level data is tested, and both files are read together. A level file that cannot be
  // read leaves its key empty, so the next call tries again.
  if (Prefs().GetString(SaveKeys::LevelData).empty()) {
    const engine::Services& platform = engine().Platform();
    if (auto file = platform.ReadDataText(DataFiles::kLevelData); file.ok)
      Prefs().SetString(SaveKeys::LevelData, file.text);
    if (auto file = platform.ReadDataText(DataFiles::kTypeData); file.ok)
      Prefs().SetString(SaveKeys::TypeData, file.text);
  }
  LevelsCount = Levels::kLast;
  ScrollSpeed = static_cast<float>(AnchorLevel()) / 60;
  WatchNetwork();
}

// One check now and one a second after, until the network is back; a second start joins the
// watch already running.
void MainMenu::WatchNetwork() {
  if (watching_) return;
  watching_ = true;
  ScheduleCall(
      [this] {
        // Dropped before the check, as the call scheduled a second later would otherwise stop at
        // the guard above.
        watching_ = false;
        if (engine().Platform().Network().IsReachable())
          Show(NoNerworkPanel, false);
        else
          Invoke(&MainMenu::WatchNetwork, 1);
      },
      0);
}

void MainMenu::ResetFinishGame() {
  Prefs().SetInt(SaveKeys::LoadFromGame, 0);
  Prefs().SetInt(SaveKeys::FinishedLevel, 0);
}

// The level the map scrolls to sets the rate, so every opening arrives in about the same time:
// a rate from the level played last crawls for minutes after a replay of an early level.
int MainMenu::AnchorLevel() const {
  // The button wins, then the level played last, then LastLevel; a stored 0 counts as none. With
  // no button, LastPlay 0 and LastLevel 12, the anchor is 12.
  if (LastLevelButton) return LastLevelButton->Data.Index;
  int last = Prefs().GetInt(SaveKeys::LastPlay);
  return last != 0 ? last : Prefs().GetInt(SaveKeys::LastLevel);
}

// Every opening scrolls from the bottom to the anchor again.
void MainMenu::SetMapValue() {
  if (MapScrollBar) MapScrollBar->SetValue(0);
  tempValue = 0;
  // Must match the value just given to the bar: MapScrolling takes a difference between the two as
  // the player's hand and would end the scroll at once.
  scrollSet_ = 0;
  ReachedAnchor = false;
  LevelsCount = Levels::kLast;
  AnchorSeted = true;
  // Per second, as a share of the distance left: level 30 gives a rate of 0.5, level 6 gives 0.1.
  ScrollSpeed = static_cast<float>(AnchorLevel()) / 60;
}

void MainMenu::Update() {
  const float dt = DeltaTime();
  if (InterReqStarted) {
    if (IntersReqTime < kLaunchWait) IntersReqTime += dt;
    if (IntersReqTime >= kLaunchWait) {
      LoadTargetScene();
      Show(InterConfirm, true);
    }
  }
  if (AnchorSeted && !ReachedAnchor) MapScrolling(dt);

  engine::Camera* camera = engine().MainCamera();
  engine::Vec2 screen = engine().ScreenSize();
  // Without a main camera the screen's own ratio stands in.
  float aspect = camera ? camera->Aspect() : screen.x / screen.y;
  Show(UpBar, IsTallScreen(aspect));
  Show(DownBar, IsTallScreen(aspect));

  if (UpScroll) {
    float v = UpScroll->Value();
    // The gaps between the bands leave CharIndex as it was, so a carousel passing 0.3 still
    // reports the hero it came from.
    if (v < 0.2f)
      CharIndex = 0;
    else if (v > 0.48f && v < 0.51f)
      CharIndex = 1;
    else if (v > 0.8f)
      CharIndex = 2;
    // Eases towards Target, covering less each frame: from 0 towards 1, a dt of 0.02 moves it by
    // 0.14.
    UpScroll->SetValue(v + (Target - v) * Step01(dt, 7));
  }

  if (AnimState) {
    if (STPanelAnim) STPanelAnim->SetInteger("State", 1);
    AnimDefault = false;
  } else if (!AnimDefault) {
    // Sent once per switch-off, with AnimDefault remembering that it was; since that starts false,
    // the first Update sends it too when AnimState is off.
    if (STPanelAnim) STPanelAnim->SetInteger("State", 2);
    AnimDefault = true;
  }
}

void MainMenu::MapScrolling(float dt) {
  if (!MapScrollBar) return;
  // The bar stands elsewhere than the scroll left it: the player has taken the map, and the
  // scroll gives way at once instead of pulling it back every frame.
  if (MapScrollBar->Value() != scrollSet_) {
    ReachedAnchor = true;
    return;
  }
  // Before the first battle the map is put at the bottom once. ReachedAnchor stays false, so the
  // check above goes on watching for the player's move.
  if (Prefs().GetInt(SaveKeys::PlayCount) == 0) {
    if (!SetScrollZero) {
      ScrollBarTo(0);
      SetScrollZero = true;
    }
  } else if (LastLevelButton) {
    // The map moves until the button is at most 10 units above the middle. The bar only creeps
    // towards 1, so 0.993 counts as the top for a button that cannot come that close.
    float button = LastLevelButton->gameObject().Position().y;
    float middle = MiddlePoint ? MiddlePoint->Position().y : 0;
    if (button - middle > 10 && MapScrollBar->Value() < 0.993f) {
      // With a ScrollSpeed of 0.5 and a dt of 0.02 the step is 0.01, taking tempValue from 0 to
      // 0.01 and then to 0.0199.
      tempValue += (1 - tempValue) * Step01(dt, ScrollSpeed);
      ScrollBarTo(tempValue);
    } else if (button != 0) {
      // A height of exactly 0 does not count as arrival; the check is repeated next frame.
      ReachedAnchor = true;
    }
  } else if (Prefs().GetInt(SaveKeys::LastPlay) == Levels::kLast) {
    // With no button to aim at and the last level played last, the top of the map is the goal.
    float v = MapScrollBar->Value();
    if (v < 0.996f)
      ScrollBarTo(v + (1 - v) * Step01(dt, ScrollSpeed));
    else
      ReachedAnchor = true;
  }
}

void MainMenu::ScrollBarTo(float value) {
  MapScrollBar->SetValue(value);
  // Read back from the bar, not taken from `value`, because MapScrolling compares for exact
  // equality with what the bar holds.
  scrollSet_ = MapScrollBar->Value();
}

bool MainMenu::IsTournament() const {
  return TouranmentManager::instance && TouranmentManager::instance->IsTournament;
}

void MainMenu::SetTournament(bool on) {
  if (TouranmentManager::instance) TouranmentManager::instance->IsTournament = on;
}

void MainMenu::SetIndex(int index) {
  LevelIndex = index;
  // Tournament and normal play each remember their own index; LevelNumber holds the one chosen
  // latest.
  std::string_view key = IsTournament() ? SaveKeys::Touranment : SaveKeys::Normal;
  Prefs().SetInt(key, index);
  Prefs().SetInt(SaveKeys::LevelNumber, Prefs().GetInt(key));
}

void MainMenu::LoadTargetScene() {
  // An ENV without a battle scene opens nothing, and the menu stays.
  if (std::optional<int> scene = SceneList::BattleScene(ENV)) SceneList::Open(engine(), *scene);
}

void MainMenu::LoadLevel() {
  // Levels 1 and 2 start at once, as does any level on an even PlayCount. Level 5 at PlayCount 4
  // loads directly; at 3 it takes the waiting branch.
  if (Prefs().GetInt(SaveKeys::PlayCount) % 2 == 0 || LevelIndex == 1 || LevelIndex == 2) {
    if (Prefs().GetInt(SaveKeys::Level(LevelIndex)) != 1)
      Prefs().SetInt(SaveKeys::Level(LevelIndex), 1);
    Show(LoadingPanel, true);
    LoadTargetScene();
  } else {
    Show(LogPanel, true);
    WaitingForAd = true;
    // Only starts the timer: Update opens the scene kLaunchWait seconds later, using ENV as it
    // stands then.
    InterReqStarted = true;
  }
}

void MainMenu::LoadLevelTouranment() {
  Prefs().SetInt(SaveKeys::Level(LevelIndex), 1);
  Show(LoadingPanel, true);
  SetTournament(true);
  // Set before LoadTargetScene, which reads it to find the scene.
  ENV = Levels::kTournamentMap;
  LoadTargetScene();
}

void MainMenu::PlayTournemnt(int num) {
  // Refused before anything is saved, so a number out of range leaves the chosen level alone.
  if (num < Levels::kFirst || num > Levels::kLast) return;
  SetIndex(num);
  // The battle fights the holder's level: without this it would fight whatever was chosen last.
  if (LevelLibrary::Instance && LevelDataHolder::Instance)
    if (const LevelData* level = LevelLibrary::Instance->data.levels.Find(num))
      LevelDataHolder::Instance->ActiveLevel = *level;
  LoadLevelTouranment();
}

void MainMenu::InterLoadLevel() {
  if (!InterWatched) return;
  Prefs().SetInt(SaveKeys::Level(LevelIndex), 1);
  LoadTargetScene();
}

void MainMenu::FirstTimePlay() {
  if (Prefs().GetInt(SaveKeys::PlayCount) != 0) return;
  Prefs().SetInt(SaveKeys::LevelNumber, 1);
  ENV = "Forest";
  Prefs().SetInt(SaveKeys::Level(1), 1);
  Show(LoadingPanel, true);
  // Opened directly, without looking up ENV.
  SceneList::Open(engine(), SceneList::kFirstBattle);
}

void MainMenu::UpdateCoin() {
  std::string coins = std::to_string(Prefs().GetInt(SaveKeys::LastC));
  for (engine::Text* label : CoinTexts)
    if (label) label->text = coins;
}

void MainMenu::RewardCoin() {
  Coins::Add(Prefs(), kFreeCoins);
  UpdateCoin();
  Invoke(&MainMenu::UpdateCoin, 0.25);
  // The amount is written out in the text, so it has to change together with kFreeCoins.
  if (Log) Log->text = "Congratulations! You get 500 coins.";
}

void MainMenu::MoveToNextTarget(float MoveAmount) {
  float v = UpScroll ? UpScroll->Value() : 0;
  // The last test overrides the first two. At 0.5, a MoveAmount of 0.2 gives 0.7 and the target
  // stays 1, while 0.3 gives 0.8 and sends the carousel back to 0. A value between the stops may
  // leave Target unchanged.
  if (v <= 0.1f) Target = 0.5f;
  if (v > 0.48f && v <= 0.5f) Target = 1;
  if (v + MoveAmount > 0.75f) Target = 0;
}

void MainMenu::SwitchAnim() {
  AnimState = !AnimState;
}

void MainMenu::ClosePanel() {
  StartCoroutine(HideSetPanel());
}

engine::Routine MainMenu::HideSetPanel() {
  // The panel stays active for the rest of the frame in which it was closed.
  co_await engine::NextFrame{};
  Show(SetPanel, false);
}

void MainMenu::SwitchExit() {
  if (ExitPanel) ExitPanel->SetActive(!ExitPanel->ActiveSelf());
}

void MainMenu::Exit() {
  engine().Platform().App().Quit();
}

void MainMenu::Reflect(engine::Reflection& r) {
  // The getter needs no `this`, as CharIndex is static; the entries below capture the controller
  // and must not outlive it.
  r.Value("CharIndex", [] { return CharIndex; });
  r.Field("Target", Target);
  r.Value("MapScroll", [this] { return MapScrollBar ? MapScrollBar->Value() : 0.0f; });
  r.Value("LevelsCount", [this] { return LevelsCount; });
  r.Value("ScrollSpeed", [this] { return ScrollSpeed; });
  r.Value("AnchorSeted", [this] { return AnchorSeted; });
  r.Value("ReachedAnchor", [this] { return ReachedAnchor; });
  r.Value("LevelIndex", [this] { return LevelIndex; });
  r.Value("ENV", [this] { return ENV; });
  r.Value("InterReqStarted", [this] { return InterReqStarted; });
  r.Value("IntersReqTime", [this] { return IntersReqTime; });
  r.Value("AnimState", [this] { return AnimState; });
  r.Operation("LoadTargetScene", [this] { LoadTargetScene(); });
  r.Operation("LoadLevel", [this] { LoadLevel(); });
  r.Operation("LoadLevelTouranment", [this] { LoadLevelTouranment(); });
  r.Operation("InterLoadLevel", [this] { InterLoadLevel(); });
  r.Operation("PlayTournemnt", engine::Arg::Int,
              [this](const nlohmann::json& j) { PlayTournemnt(j.get<int>()); });
  r.Operation("FirstTimePlay", [this] { FirstTimePlay(); });
  r.Operation("SetMapValue", [this] { SetMapValue(); });
  r.Operation("UpdateCoin", [this] { UpdateCoin(); });
  r.Operation("RewardCoin", [this] { RewardCoin(); });
  r.Operation("MoveToNextTarget", engine::Arg::Number,
              [this](const nlohmann::json& j) { MoveToNextTarget(j.get<float>()); });
  r.Operation("SwitchAnim", [this] { SwitchAnim(); });
  r.Operation("ClosePanel", [this] { ClosePanel(); });
  r.Operation("SwitchExit", [this] { SwitchExit(); });
  r.Operation("Exit", [this] { Exit(); });
}
