#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "level/LevelData.h"

namespace engine {
class Animator;
class Scrollbar;
class Slider;
class Template;
class Text;
}  // namespace engine
class LevelButton;

// The menu scene's controller: coins, hero carousel, settings panel, the level map and the
// launch of the chosen level.
class MainMenu : public engine::Behaviour {
 public:
  // Set in Awake. Level buttons reach the menu through it and test it first.
  static engine::Ref<MainMenu> Instance;
  static int CharIndex;  // 0 "Hero", 1 "Female", 2 "Hero2"

  engine::Scrollbar* UpScroll = nullptr;
  float Target = 0;
  engine::Scrollbar* MapScrollBar = nullptr;
  int LevelsCount = Levels::kLast;
  float ScrollSpeed = 0;
  // The map scroll's own eased position, copied to the bar on each step.
  float tempValue = 0;
  // Map scrolling runs only while this is true and ReachedAnchor is false.
  bool AnchorSeted = false;
  bool ReachedAnchor = false;
  bool SetScrollZero = false;
  // May be null; MapScrolling then moves the bar only if level 120 was played last.
  LevelButton* LastLevelButton = nullptr;
  engine::GameObject* MiddlePoint = nullptr;
  int LevelIndex = 0;
  // Must match an entry of Levels::Maps for LoadTargetScene to load anything.
  std::string ENV;
  bool InterReqStarted = false;
  float IntersReqTime = 0;
  bool WaitingForAd = false;
  bool InterWatched = false;
  bool AnimState = false;
  // True once the closing animation state has been sent; it stops Update from sending it again.
  bool AnimDefault = false;

  engine::GameObject* HomePage = nullptr;
  engine::GameObject* NoNerworkPanel = nullptr;
  engine::GameObject* SetPanel = nullptr;
  engine::GameObject* ExitPanel = nullptr;
  engine::GameObject* LogPanel = nullptr;
  engine::GameObject* LogConfirm = nullptr;
  engine::GameObject* InterConfirm = nullptr;
  engine::GameObject* LoadingPanel = nullptr;
  engine::GameObject* Help = nullptr;
  engine::GameObject* Flash = nullptr;
  engine::GameObject* UpBar = nullptr;
  engine::GameObject* DownBar = nullptr;
  engine::GameObject* HeroMenu = nullptr;
  engine::GameObject* FemaleMenu = nullptr;
  engine::GameObject* Hero2Menu = nullptr;
  engine::Text* Log = nullptr;
  engine::Animator* STPanelAnim = nullptr;
  engine::Slider* MusicSlider = nullptr;
  engine::Slider* SFXSlider = nullptr;
  std::vector<engine::Text*> CoinTexts;
  // Instantiated in Start only if no level holder exists yet.
  const engine::Template* LevelHolder = nullptr;

  void Awake() override;
  void Start() override;
  void Update() override;

  void LoadTargetScene();
  void LoadLevel();
  void LoadLevelTouranment();
  void InterLoadLevel();
  void PlayTournemnt(int num);
  void FirstTimePlay();
  void SetIndex(int index);
  void SetMapValue();
  void UpdateCoin();
  void RewardCoin();
  void MoveToNextTarget(float MoveAmount);
  void SwitchAnim();
  void ClosePanel();
  void SwitchExit();
  void Exit();
  // Shows the menu character of the selected hero and hides the others.
  void ShowSelectedCharacter();

  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "MainMenu"; }

 private:
  void PrepareData();
  void WatchNetwork();
  void ResetFinishGame();
  engine::Routine HideSetPanel();
  int AnchorLevel() const;
  bool IsTournament() const;
  void SetTournament(bool on);
  void MapScrolling(float dt);
  void ScrollBarTo(float value);
  float scrollSet_ = 0;  // where the scroll last left the bar
  bool watching_ = false;
};

// The tall phone screens whose bars frame the menu: exactly these width-to-height ratios.
bool IsTallScreen(float aspect);
