#include "app/scenes/BattleEnd.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "app/scenes/SceneParts.h"
#include "board/BoardLayout.h"
#include "board/GameManager.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Ui.h"
#include "level/LevelLibrary.h"
#include "level/Tip.h"
#include "menus/PanelKeys.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::Child;
using scene_parts::Picture;

constexpr Vec3 kPanelAt{540, 1060, 0};
constexpr Vec2 kPanelSize{900, 1040};
using scene_parts::kGold;

// The end panels' lines are most often as wide as the panel's text.
engine::Text& Label(Engine& e, GameObject& parent, std::string name, Vec3 at, std::string text,
                    float fontSize, Vec2 size = {820, 110}) {
  return scene_parts::LabelAt(e, parent, std::move(name), at, std::move(text), fontSize, size);
}

engine::Button& Control(Engine& e, GameObject& parent, std::string name, Vec3 at,
                        std::string text) {
  GameObject& o = Child(e, parent, std::move(name), at);
  Picture(o, "ui.button", {380, 130}, true);
  Label(e, o, "Text", {}, std::move(text), 52, {360, 110});
  scene_parts::FingerArea(e, o, {380, 130});
  return o.AddComponent<engine::Button>();
}

// A panel laid over the whole battle; hidden until its end comes.
GameObject& Panel(Engine& e, GameObject& canvas, std::string name, std::string title) {
  GameObject& panel = Child(e, canvas, std::move(name), kPanelAt);
  Picture(panel, "ui.panel", kPanelSize, true);
  Label(e, panel, "Title", {0, 400, 0}, std::move(title), 84).color = kGold;
  panel.SetActive(false);
  return panel;
}

// The doubling control once the reward is doubled: it takes no more presses, and says so in
// words and by going dark, since a second press would ask for nothing.
class DoubledControl : public engine::Behaviour {
 public:
  static constexpr engine::Color kDimmed{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<GameManager> battle;
  engine::Ref<engine::Button> button;

  void Update() override {
    if (!battle || !battle->Rewarded || !button || !button->interactable) return;
    button->interactable = false;
    if (auto* picture = gameObject().GetComponent<engine::Image>()) picture->color = kDimmed;
    if (auto* caption = gameObject().GetComponentInChildren<engine::Text>()) {
      caption->text = "Coins doubled";
      caption->color = kDimmed;
    }
  }
  const char* TypeName() const override { return "DoubledControl"; }
};

// Runs `op` on the controller when the control is clicked; the listener goes with it.
void Bind(engine::Button& button, GameManager& gm, void (GameManager::*op)()) {
  button.AddListener(gm, [&gm, op] { (gm.*op)(); });
}

// The ways on from an end panel. One choice per panel: offline the choice waits ten seconds on
// the panel, and a second one would run both (the next level's count and the start scene).
struct WayOn {
  const char* name;
  const char* caption;
  void (*go)(GameManager&);
};
constexpr WayOn kNext{"NextButton", "Next level", [](GameManager& gm) {
                        gm.SetToMap();
                        gm.NextLevel();
                      }};
constexpr WayOn kReplay{"ReplayButton", "Replay", [](GameManager& gm) { gm.ReloadLevel(); }};
constexpr WayOn kMap{"MapButton", "Map", [](GameManager& gm) {
                       gm.SetToMap();
                       gm.LoadLevel(0);
                     }};

void WaysOn(Engine& e, GameObject& panel, GameManager& gm, std::initializer_list<WayOn> ways,
            float y) {
  std::vector<engine::Ref<engine::Button>> buttons;
  float x = -140.0f * static_cast<float>(ways.size() - 1);
  for (const WayOn& way : ways) {
    GameObject& o = Child(e, panel, way.name, {x, y, 0});
    Picture(o, "ui.button", {260, 120}, true);
    Label(e, o, "Text", {}, way.caption, 42, {250, 100});
    scene_parts::FingerArea(e, o, {260, 120});
    buttons.emplace_back(&o.AddComponent<engine::Button>());
    x += 280;
  }
  size_t i = 0;
  for (const WayOn& way : ways) {
    buttons[i++]->AddListener(gm, [&gm, go = way.go, buttons] {
      for (const auto& b : buttons)
        if (b) b->interactable = false;
      go(gm);
    });
  }
}

void BuildWinPanel(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& panel = Panel(e, canvas, "WinPanel", "Victory!");
  GameObject& stars = Child(e, panel, "StarsAnim", {0, 180, 0});
  auto& starsAnim = stars.AddComponent<engine::SkeletonAnimation>();
  starsAnim.skeleton = "winstars";
  starsAnim.animations = {"one", "two", "three"};
  starsAnim.size = {600, 200};
  starsAnim.loop = false;
  stars.SetActive(false);
  gm.StarsAnim = &starsAnim;
  Picture(Child(e, panel, "Coin", {-250, -20, 0}), "ui.coin", {110, 110});
  gm.RewardCoinText = &Label(e, panel, "RewardCoinText", {40, -20, 0}, "+0", 96, {520, 130});
  gm.RewardCoinText->color = kGold;
  engine::Button& doubling = Control(e, panel, "DoubleButton", {0, -210, 0}, "Double coins");
  Bind(doubling, gm, &GameManager::DoubleReward);
  auto& doubled = doubling.gameObject().AddComponent<DoubledControl>();
  doubled.battle = &gm;
  doubled.button = &doubling;
  WaysOn(e, panel, gm, {kNext, kReplay, kMap}, -400);
  gm.WinPanel = &panel;

  // The banner is an object of its own: the win and the tournament finish both show it.
  GameObject& banner = Child(e, canvas, "WinUIAnim", {540, 1650, 0});
  auto& bannerAnim = banner.AddComponent<engine::SkeletonAnimation>();
  bannerAnim.skeleton = "winbanner";
  bannerAnim.size = {760, 240};
  Label(e, banner, "Text", {0, 0, 0}, "Battle over", 78, {700, 120}).color = {0.35f, 0.16f, 0.04f,
                                                                              1};
  banner.SetActive(false);
  gm.WinUIAnim = &bannerAnim;
}

void BuildTournamentPanels(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& score = Panel(e, canvas, "WinTournment", "Score");
  gm.TRewardText = &Label(e, score, "TRewardText", {0, 120, 0}, "0", 120, {700, 160});
  gm.TRewardText->color = kGold;
  // The fall ends in the score; the player closes it into the lose panel.
  Control(e, score, "ContinueButton", {0, -210, 0}, "Continue").AddListener(gm, [&gm, &score] {
    score.SetActive(false);
    gm.FinishGameLose();
  });
  gm.WinTournment = &score;
  GameObject& lose = Panel(e, canvas, "LosePanel", "Defeated");
  Label(e, lose, "Text", {0, 100, 0}, "The hero has fallen.", 60);
  WaysOn(e, lose, gm, {kReplay, kMap}, -210);
  gm.LosePanel = &lose;
  GameObject& loseTournament = Panel(e, canvas, "LoseTournment", "Tournament over");
  Label(e, loseTournament, "Text", {0, 100, 0}, "Try again for a higher score.", 56);
  WaysOn(e, loseTournament, gm, {kReplay, kMap}, -210);
  gm.LoseTournment = &loseTournament;
}

void BuildMessageBox(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& box = Child(e, canvas, "LogConfirm", {540, 980, 0});
  Picture(box, "ui.panel", {860, 420}, true);
  gm.Log = &Label(e, box, "Log", {0, 70, 0}, "", 50, {780, 200});
  Control(e, box, "OkButton", {0, -120, 0}, "OK").AddListener(box, [&box] {
    box.SetActive(false);
  });
  box.SetActive(false);
  gm.LogConfirm = &box;
}

// Below the win panel and drawn after it: the tip a one-star win shows must not sit behind it.
void BuildTipPanel(Engine& e, GameObject& canvas) {
  constexpr float kGap = 20;
  constexpr Vec2 kTipSize{900, 190};
  float below = kPanelAt.y - kPanelSize.y / 2 - kGap - kTipSize.y / 2;
  GameObject& panel = Child(e, canvas, "TipPanel", {kPanelAt.x, below, 0});
  GameObject& upgrade = Child(e, panel, "UpgradeTip");
  Picture(upgrade, "ui.panel", kTipSize);
  const std::string text =
      LevelLibrary::Instance ? LevelLibrary::Instance->data.lessons.upgradeTip : std::string();
  Label(e, upgrade, "Text", {}, text, 46, {kTipSize.x - 70, kTipSize.y - 40});
  upgrade.SetActive(false);
  panel.AddComponent<Tip>();
}

}  // namespace

// Escape pauses (and resumes) the battle; on a panel Enter takes the way on and Escape backs out.
void BindBattleKeys(GameObject& canvas) {
  AnswerKeys(canvas, "PausePanel", "Resume", "Resume");
  AnswerKeys(canvas, "WinPanel", "NextButton", "MapButton");
  AnswerKeys(canvas, "WinTournment", "ContinueButton", "ContinueButton");
  AnswerKeys(canvas, "LosePanel", "ReplayButton", "MapButton");
  AnswerKeys(canvas, "LoseTournment", "ReplayButton", "MapButton");
  AnswerKeys(canvas, "LogConfirm", "OkButton", "OkButton");
  canvas.AddComponent<PanelKeys>().escapeElsewhere = ButtonAt(canvas, "PauseButton");
}

void BuildBoardLock(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& lock = Child(e, canvas, "DisablePuzzle");
  auto& cover = lock.AddComponent<engine::HitArea>();
  BoardLayout::Rect frame = BoardLayout::FrameBounds(gm.totalCols, gm.totalRows);
  lock.localPosition = frame.Centre();
  cover.size = frame.Size();
  lock.SetActive(false);
  gm.DisablePuzzle = &lock;
}

void BuildBattleEnd(Engine& e, GameObject& canvas, GameManager& gm) {
  BuildWinPanel(e, canvas, gm);
  BuildTipPanel(e, canvas);
  BuildTournamentPanels(e, canvas, gm);
  BuildMessageBox(e, canvas, gm);

  GameObject& sound = e.CreateObject("WinLoseAUS");
  auto& source = sound.AddComponent<engine::AudioSource>();
  source.playOnAwake = false;
  source.outputMixer = e.Audio().FindMixer("SFX");
  source.outputGroup = "SFX";
  gm.WinLoseAUS = &source;
  gm.WinSFX = e.Audio().LoadClip("Sounds/WinSFX");
  gm.LoseSFX = e.Audio().LoadClip("Sounds/LoseSFX");
  gm.DefCoverSFX = e.Audio().LoadClip("Sounds/DefCoverSFX");
  gm.Match5SFX = e.Audio().LoadClip("Sounds/Match5SFX");
}
