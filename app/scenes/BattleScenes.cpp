#include "app/scenes/BattleScenes.h"

#include <array>
#include <string>

#include "app/scenes/BattleCast.h"
#include "app/scenes/BattleEnd.h"
#include "app/scenes/BattleLessons.h"
#include "app/scenes/SceneParts.h"
#include "board/BoardLayout.h"
#include "board/ChainFeedback.h"
#include "board/GameManager.h"
#include "board/Glow.h"
#include "board/HintBadge.h"
#include "board/Polyline.h"
#include "board/RatingLabel.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/Animation.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "engine/Ui.h"
#include "fx/DelayDestroy.h"
#include "fx/Scaler.h"
#include "level/LevelData.h"
#include "level/SceneList.h"
#include "progression/Record.h"
#include "progression/SaveKeys.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::Child;
using scene_parts::Picture;

// The tile's own pictures stay inside the cell even at the 1.25 pulse of special tiles (the gem
// fills 0.8 of the shape picture), so a pulse never covers a neighbour's symbol or the frame.
constexpr Vec2 kShapeSize{116, 116};
// The marker is 20 wider than the shape picture, so it shows 10 beyond it on every side.
constexpr Vec2 kMarkerSize{136, 136};

// The two choice markers start hidden in different ways: "Choice" stays an active object with its
// picture disabled, while "ChoiceAnim" is inactive as a whole, skeleton included.
GameObject& BuildTile(Engine& e) {
  GameObject& root = e.CreateObject("Tile");
  auto& touch = root.AddComponent<engine::HitArea>();
  touch.size = BoardLayout::TileTouchSize;
  // An ellipse leaves out the corners of the touch box, so a press there does not count for this
  // tile.
  touch.hitShape = engine::Graphic::Shape::Ellipse;
  // The back image holds no picture: the board's socket is the tile's back, and a picture here
  // would cost a blend per tile on every frame that moves the tiles.
  Picture(Child(e, root, "Bg2"), "", kMarkerSize).color = {1, 1, 1, 0};
  Picture(Child(e, root, "Shape"), "", kShapeSize);
  Picture(Child(e, root, "Choice"), "tile.choice", kMarkerSize).enabled = false;
  GameObject& marker = Child(e, root, "ChoiceAnim");
  auto& skeleton = marker.AddComponent<engine::SkeletonAnimation>();
  skeleton.skeleton = "choice";
  skeleton.initialSkinName = "1";
  skeleton.size = kMarkerSize;
  marker.SetActive(false);
  auto& label = Child(e, root, "Label", {0, -40, 0}).AddComponent<engine::Text>();
  label.fontSize = 44;
  label.bold = true;
  label.size = {120, 50};
  Tile& tile = root.AddComponent<Tile>();
  // The position in the list is the tile code, so sprites[3] is "tile.3". Adding or reordering
  // entries here would shift the picture of the codes that follow.
  for (int code = 0; code < TileCode::Count; ++code)
    tile.sprites.push_back("tile." + std::to_string(code));
  tile.ChoiceAnim = &marker;
  return root;
}

// DelayDestroy removes the burst after its delay, so whoever spawns one has no need to keep track
// of it.
GameObject& BuildExplosion(Engine& e) {
  GameObject& root = e.CreateObject("Explosion");
  Picture(root, "fx.explosion", {180, 180});
  root.AddComponent<DelayDestroy>().delayTime = 1;
  return root;
}

// Where a time bomb went off: a burst larger than a chain's, so it reads as the bomb's.
GameObject& BuildTimeBombEffect(Engine& e) {
  GameObject& root = e.CreateObject("TimeBombEffect");
  Picture(root, "fx.explosion", {320, 320});
  root.AddComponent<DelayDestroy>().delayTime = 1;
  return root;
}

// The direction bomb's blast on the bomb; every tile it clears bursts where it stood, so the
// zig-zag row and the column light up as they go.
GameObject& BuildDirBombEffect(Engine& e) {
  GameObject& root = e.CreateObject("DirBombEffect");
  Picture(root, "fx.explosion", {300, 300});
  root.AddComponent<DelayDestroy>().delayTime = 0.8f;
  return root;
}

GameObject& BuildHintGlow(Engine& e) {
  GameObject& root = e.CreateObject("HintGlow");
  // The socket's width serves for both sides, so the glow stays square whatever the socket's
  // height.
  Picture(root, "fx.glow", {BoardLayout::SocketSize.x, BoardLayout::SocketSize.x});
  root.AddComponent<Glow>();
  return root;
}

void BuildRating(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& rating = Child(e, canvas, "Resulttext", {540, 1190, 0});
  auto& text = rating.AddComponent<engine::Text>();
  text.fontSize = 110;
  text.bold = true;
  text.size = {900, 140};
  // Only the text is disabled. The object stays active, so the animator and the two behaviours
  // beside the text are not switched off with it.
  text.enabled = false;
  auto& animator = rating.AddComponent<engine::Animator>();
  animator.controller = "rating";
  rating.AddComponent<RatingLabel>();
  rating.AddComponent<RatingPop>();
  gm.Resulttext = &text;
  gm.ResTextAnim = &animator;
}

// ChainCounter sits on the outer object and hides only the child badge. On the badge itself it
// would be switched off together with it and could not bring it back.
void BuildChainCounter(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& counter = Child(e, canvas, "ChainCount");
  GameObject& badge = Child(e, counter, "Badge");
  Picture(badge, "ui.count", {84, 84});
  auto& text = Child(e, badge, "Text").AddComponent<engine::Text>();
  text.fontSize = 54;
  text.bold = true;
  text.size = {84, 76};
  auto& behaviour = counter.AddComponent<ChainCounter>();
  behaviour.gameManager = &gm;
  behaviour.badge = &badge;
  behaviour.label = &text;
  badge.SetActive(false);
}

void BuildNoMatchPanel(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& panel = Child(e, canvas, "NomatchPanel", {540, 690, 0});
  Picture(panel, "ui.panel", {820, 300});
  auto& text = Child(e, panel, "Text").AddComponent<engine::Text>();
  text.text = "No moves left";
  text.fontSize = 72;
  text.size = {760, 120};
  gm.NomatchPanel = &panel;
}

void BuildHintButton(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& button = Child(e, canvas, "HintButton", {960, 130, 0});
  Picture(button, "ui.button.hint", {160, 160}, true);
  GameObject& badge = Child(e, button, "AdonHint", {55, 55, 0});
  Picture(badge, "ui.badge", {60, 60});
  // The badge reads ShowHint once, while the scene is built; the listener below reads it again at
  // each press, so a change during the battle takes effect on the next press.
  badge.SetActive(e.Prefs().GetInt(SaveKeys::ShowHint) != 0);
  auto& hintBadge = button.AddComponent<HintBadge>();
  hintBadge.badge = &badge;
  hintBadge.pulse = &button.AddComponent<Scaler>();
  // The listener holds a Ref and tests it, so a press that comes after the manager is gone does
  // nothing.
  engine::Ref<GameManager> controller(&gm);
  button.AddComponent<engine::Button>().AddListener(gm, [controller, &e] {
    if (!controller) return;
    // Once the free hint is used, the hint is the advert reward; the house advert would run here.
    if (e.Prefs().GetInt(SaveKeys::ShowHint) == 0)
      controller->ShowHint();
    else
      controller->ShowHintOnad();
  });
  gm.HintButton = &button;
  gm.AdonHint = &badge;
}

// What lies over the board, bottom to top. A thing built later is drawn over what was built
// before, takes a press first where the two overlap, and is the panel the keyboard answers:
//   the board's lock, under everything a player may press while the board is shut;
//   the displays (coins, the tournament's clock, key and bomb counters);
//   what the battle puts up by itself: the lessons (level 1's steps over their blocker, the
//   one-time panels, the dialog's bubbles), then the end panels with the tip and message box;
//   the pause button and the pause panel it opens, which a player may open over any of those,
//   and which covers the whole screen until Resume;
//   the loading cover of the way out.
void BuildBattleOverlays(Engine& e, GameObject& canvas, GameManager& gm) {
  BuildBoardLock(e, canvas, gm);
  BuildBattleHud(e, gm, canvas);
  BuildBattleLessons(e, canvas, gm);
  BuildBattleEnd(e, canvas, gm);
  BuildBattlePause(e, gm, canvas);
  BindBattleKeys(canvas);
}

void BuildBattleScene(Engine& e, const std::string& environment) {
  const engine::Template& tile = e.DefineTemplate("Tile", BuildTile);
  const engine::Template& explosion = e.DefineTemplate("Explosion", BuildExplosion);
  const engine::Template& glow = e.DefineTemplate("HintGlow", BuildHintGlow);

  GameObject& controller = e.CreateObject("GameManager");
  GameManager& gm = controller.AddComponent<GameManager>();
  controller.AddComponent<RecordClock>();
  gm.cellItemPrefab = &tile;
  gm.explosionPrefab = &explosion;
  gm.HintEffect = &glow;
  gm.TimeBombEffect = &e.DefineTemplate("TimeBombEffect", BuildTimeBombEffect);
  gm.DirBombEffect = &e.DefineTemplate("DirBombEffect", BuildDirBombEffect);
  gm.BombSFX = e.Audio().LoadClip("BombSFX");

  BuildBattleWorld(e, gm, environment);
  GameObject& canvas = e.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  BoardLayout::Rect frame = BoardLayout::FrameBounds(gm.totalCols, gm.totalRows);
  Picture(Child(e, canvas, "BoardFrame", frame.Centre()), "board.frame", frame.Size());
  BoardLayout::BuildPuzzleArea(e, canvas, gm);
  GameObject& line = Child(e, canvas, "Polyline");
  auto& polyline = line.AddComponent<Polyline>();
  polyline.scale = 1;
  polyline.thickness = 14;
  polyline.color = {1, 0.93f, 0.55f, 1};
  gm.polyLine = &polyline;
  BuildChainCounter(e, canvas, gm);
  BuildRating(e, canvas, gm);
  BuildNoMatchPanel(e, canvas, gm);
  BuildHintButton(e, canvas, gm);
  BuildBattleOverlays(e, canvas, gm);
}

}  // namespace

void RegisterBattleScenes(Engine& engine) {
  for (int i = 0; i < static_cast<int>(Levels::Maps.size()); ++i) {
    std::string environment(Levels::Maps[i]);
    engine.RegisterScene(SceneList::kFirstBattle + i, environment,
                         [environment](Engine& e) { BuildBattleScene(e, environment); });
  }
}
