#include "app/scenes/Match3Scene.h"

#include <string>

#include "app/App.h"
#include "app/scenes/BattleCast.h"
#include "app/scenes/SceneParts.h"
#include "combat/AnimatorStates.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/ImmediateGui.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "fx/DelayDestroy.h"
#include "level/SceneList.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"
#include "progression/SaveKeys.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::Child;
using scene_parts::Picture;

constexpr int kMatch3Index = 10;
constexpr int kMenuIndex = 19;

// Portrait screen, logical pixels, y up: the board in the lower part, the fight above it.
constexpr Vec3 kBoardAt{540, 660, 0};
constexpr Vec2 kBoardSize{1070, 1070};
constexpr float kItemSize = 124;
// Where the fight takes place and whom the hero meets there.
constexpr const char* kEnvironment = "Forest";
constexpr const char* kEnemy = "Soldier";
// What the player does here and what ends it, between the Menu button and the fighters.
constexpr const char* kGoal =
    "Swap neighbours to line up three alike: each clear strikes the enemy until it falls.";
constexpr Vec3 kGoalAt{540, 1675, 0};
constexpr Vec2 kGoalSize{1000, 150};

GameObject& BuildItem(Engine& e) {
  GameObject& root = e.CreateObject("MatchItem");
  Picture(root, "", {kItemSize, kItemSize}, true);
  scene_parts::FingerArea(e, root, {kItemSize, kItemSize});
  Picture(Child(e, root, "Choice"), "match3.choice", {kItemSize + 16, kItemSize + 16});
  root.AddComponent<MatchItem>();
  return root;
}

// A cleared item bursts: the flash grows and fades, then removes itself.
GameObject& BuildExplosion(Engine& e) {
  GameObject& root = e.CreateObject("Match3Explosion");
  auto& flash = Picture(root, "fx.explosion", {150, 150});
  root.localScale = Vec3::One() * 0.6f;
  e.Tweens().Scale(root, 1.3f, 0.35f).SetEase(engine::Ease::OutQuad);
  e.Tweens().FadeTo(flash, 0, 0.45f).SetDelay(0.1f);
  root.AddComponent<DelayDestroy>().delayTime = 0.6f;
  return root;
}

// The star of a cleared item, in its colour.
engine::TemplateBuilder StarBuilder(engine::Color tint) {
  return [tint](Engine& e) -> GameObject& {
    GameObject& root = e.CreateObject("Match3Star");
    Picture(root, "fx.spark", {70, 70}).color = tint;
    root.AddComponent<DelayDestroy>().delayTime = 0.9f;
    return root;
  };
}

const engine::Color kStarTints[Data::colourCount] = {
    {1, 0.55f, 0.5f, 1}, {0.95f, 0.65f, 1, 1}, {0.6f, 1, 0.55f, 1},
    {0.55f, 0.8f, 1, 1}, {0.8f, 0.6f, 1, 1},   {1, 0.9f, 0.4f, 1},
};

// New items wait above the board before they fall: the part of an item above the board's top
// edge is not drawn, so they slide into view from under the edge.
class BoardEdgeClip : public engine::Behaviour {
 public:
  engine::Ref<GameSystem> board;
  void LateUpdate() override {
    if (!board) return;
    constexpr float kTopEdge = Data::tileHeight / 2.0f * GameSystem::cellHeight;
    for (auto& tile : board->tiles) {
      if (!tile || !tile->icon) continue;
      float bottom = tile->gameObject().localPosition.y - kItemSize / 2;
      float shown = engine::Clamp01((kTopEdge - bottom) / kItemSize);
      tile->icon->filled = shown < 1;
      tile->icon->fillMethod = engine::FillMethod::Vertical;
      tile->icon->fillAmount = shown;
    }
  }
  const char* TypeName() const override { return "BoardEdgeClip"; }
};

// The hero's and the enemy's animations and sounds follow the board's blows: the board itself
// only calls Attack and Damage, which have no look of their own.
class FightPresenter : public engine::Behaviour {
 public:
  engine::Ref<GameSystem> board;

  void Update() override {
    if (!board) return;
    PcControl* hero = board->pcControl.Get();
    NpcControl* enemy = board->npcControl.Get();
    if (hero && Grew(heroStrikes_, board->heroStrikes))
      Show(hero->anim.Get(), heroUntil_, HeroState::kSwordSmall, hero->Attack01);
    if (hero && Grew(heroHits_, board->heroHits))
      Show(hero->anim.Get(), heroUntil_, HeroState::kHit, hero->Hit);
    if (enemy && Grew(enemyStrikes_, board->enemyStrikes))
      Show(EnemyAnimator(enemy), enemyUntil_, EnemyState::kAttack, enemy->Attack01);
    if (enemy && Grew(enemyHits_, board->enemyHits)) {
      bool dead = enemy->Health <= 0;
      Show(EnemyAnimator(enemy), enemyUntil_, dead ? EnemyState::kDead : EnemyState::kHit,
           dead ? enemy->Dead : enemy->Hit);
    }
    BackToIdle(hero ? hero->anim.Get() : nullptr, heroUntil_, HeroState::kDead);
    BackToIdle(enemy ? EnemyAnimator(enemy) : nullptr, enemyUntil_, EnemyState::kDead);
  }
  const char* TypeName() const override { return "FightPresenter"; }

 private:
  static constexpr double kActionHold = 0.8;  // seconds an action shows before idle

  static bool Grew(int& seen, int now) {
    bool grew = now > seen;
    seen = now;
    return grew;
  }
  static engine::Animator* EnemyAnimator(NpcControl* enemy) {
    return enemy->gameObject().GetComponent<engine::Animator>();
  }
  void Show(engine::Animator* animator, double& until, int state, engine::AudioClip* sound) {
    if (animator) animator->SetInteger("State", state);
    until = GameClock().Time() + kActionHold;
    if (auto* voice = gameObject().GetComponent<engine::AudioSource>(); voice && sound)
      voice->PlayOneShot(sound);
  }
  // Idle is the same State for the hero and the enemy.
  void BackToIdle(engine::Animator* animator, double until, int finalState) const {
    if (animator && GameClock().Time() >= until && animator->GetInteger("State") != finalState)
      animator->SetInteger("State", HeroState::kIdle);
  }

  int heroStrikes_ = 0, heroHits_ = 0, enemyStrikes_ = 0, enemyHits_ = 0;
  double heroUntil_ = 0, enemyUntil_ = 0;
};

// The board's one way out: GotoMenu has no input of its own.
class Match3Controls : public engine::Behaviour {
 public:
  engine::Ref<GameSystem> board;
  void OnGUI() override {
    if (engine().Gui().Button({30, 30, 220, engine::kFingerSide}, "Menu") && board)
      board->GotoMenu();
  }
  const char* TypeName() const override { return "Match3Controls"; }
};

void BuildMatch3Scene(Engine& e) {
  const engine::Template& item = e.DefineTemplate("MatchItem", BuildItem);
  const engine::Template& explosion = e.DefineTemplate("Match3Explosion", BuildExplosion);

  FightCast fight = BuildFightView(
      e, kEnvironment, SaveKeys::SelectedHero(e.Prefs().GetString(SaveKeys::SelectedCharacter)),
      kEnemy);

  GameObject& controller = e.CreateObject("GameSystem");
  GameSystem& gs = controller.AddComponent<GameSystem>();
  for (int i = 1; i <= Data::colourCount; ++i)
    gs.sprites.push_back("match3." + std::to_string(i));
  gs.matchItemPrefab = &item;
  gs.explosionPrefab = &explosion;
  for (int i = 0; i < Data::colourCount; ++i)
    gs.starEffectPrefabs.push_back(
        &e.DefineTemplate("Match3Star" + std::to_string(i + 1), StarBuilder(kStarTints[i])));
  gs.SetupAudioSource();
  gs.pcControl = fight.hero;
  gs.npcControl = fight.enemy;

  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& board = Child(e, canvas, "Board", kBoardAt);
  Picture(board, "match3.board", kBoardSize);
  // The board's panel is the items' container: the board checks that the grid fits it.
  gs.grid = &board;
  gs.effectArea = &Child(e, canvas, "effectArea");

  GameObject& goal = Child(e, canvas, "Goal", kGoalAt);
  Picture(goal, "match3.board", kGoalSize);  // in the board's own frame
  scene_parts::LabelAt(e, goal, "Text", {}, kGoal, 44, kGoalSize - Vec2{60, 20});

  GameObject& message = Child(e, canvas, "Message", kBoardAt);
  auto& text = message.AddComponent<engine::Text>();
  text.fontSize = 44;
  text.size = {1000, 300};
  gs.messageLabel = &text;

  controller.AddComponent<Match3Controls>().board = &gs;
  controller.AddComponent<BoardEdgeClip>().board = &gs;
  // Its own object: the board's object holds the six match sound players.
  GameObject& presenter = e.CreateObject("FightPresenter");
  presenter.AddComponent<FightPresenter>().board = &gs;
  auto& voice = presenter.AddComponent<engine::AudioSource>();
  voice.playOnAwake = false;
  voice.outputMixer = e.Audio().FindMixer("SFX");
  voice.outputGroup = "SFX";
}

}  // namespace

void RegisterMatch3Scenes(Engine& engine) {
  engine.RegisterScene(kMatch3Index, "Match3", BuildMatch3Scene);
  // "Menu", the scene the board leaves by, leads on to the menu; in a game built without the
  // menu, to its default scene.
  engine.RegisterScene(kMenuIndex, "Menu", [](Engine& e) {
    if (!e.LoadScene(SceneList::kMenuName)) SceneList::Open(e, DefaultScene());
  });
}
