#include "app/scenes/BattleLessons.h"

#include <string>

#include "app/scenes/BattleCast.h"
#include "app/scenes/SceneParts.h"
#include "board/BoardLayout.h"
#include "board/GameManager.h"
#include "engine/Ui.h"
#include "level/DialogManager.h"
#include "level/LessonFinger.h"
#include "level/LessonTexts.h"
#include "level/LevelLibrary.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

using scene_parts::Child;
using scene_parts::LabelAt;
using scene_parts::Picture;

using scene_parts::kGold;
constexpr float kScreenWidth = scene_parts::kScreen.x;
constexpr float kScreenHeight = scene_parts::kScreen.y;

// Step panels sit between the characters' bars and the top of the screen, so the lit tiles
// below and the fighters stay in sight.
constexpr Vec3 kStepAt{540, 1728, 0};
constexpr Vec2 kStepSize{1050, 340};
// The bubbles stand above the fighters' bars; each tail points down at its speaker where the
// walk-in leaves them (the hero at x 150, the first enemy at x 325).
constexpr Vec2 kBubbleSize{700, 290};
constexpr Vec3 kHeroBubbleAt{400, 1745, 0};
constexpr Vec3 kEnemyBubbleAt{620, 1745, 0};
constexpr float kHeroTailX = 150 - kHeroBubbleAt.x;
constexpr float kEnemyTailX = 325 - kEnemyBubbleAt.x;

const LessonTexts& Texts() {
  static const LessonTexts kNone;
  return LevelLibrary::Instance ? LevelLibrary::Instance->data.lessons : kNone;
}

// A control the bot can find: pressing it runs `op` on the controller.
void LessonButton(Engine& e, GameObject& parent, Vec3 at, const std::string& caption,
                  GameManager& gm, void (GameManager::*op)()) {
  GameObject& o = Child(e, parent, "Control", at);
  Picture(o, "ui.button", {300, 120}, true);
  LabelAt(e, o, "Text", {}, caption, 54, {280, 100});
  scene_parts::FingerArea(e, o, {300, 120});
  o.AddComponent<LessonControl>();
  o.AddComponent<engine::Button>().AddListener(gm, [&gm, op] { (gm.*op)(); });
}

// A card of text; hidden until its lesson shows it.
GameObject& Card(Engine& e, GameObject& parent, std::string name, Vec3 at, Vec2 size) {
  GameObject& card = Child(e, parent, std::move(name), at);
  Picture(card, "ui.panel", size, true);
  card.SetActive(false);
  return card;
}

// The step's text keeps clear of the pause button, which lies over the card's top right corner.
GameObject& StepPanel(Engine& e, GameObject& overlay, std::string name, const std::string& text) {
  GameObject& card = Card(e, overlay, std::move(name), kStepAt, kStepSize);
  constexpr float kMargin = 40;
  constexpr float left = kStepAt.x - kStepSize.x / 2 + kMargin;
  constexpr float right = kPauseButtonAt.x - kPauseButtonSize.x / 2 - kMargin / 4;
  LabelAt(e, card, "Text", {(left + right) / 2 - kStepAt.x, 0, 0}, text, 44,
          {right - left, kStepSize.y - 50});
  return card;
}

// Four touch catchers around the board: the board itself stays open to the lesson's chain.
GameObject& BlockerAroundBoard(Engine& e, GameObject& canvas, const BoardLayout::Rect& board) {
  GameObject& blocker = Child(e, canvas, "TutBackDisable");
  const BoardLayout::Rect strips[] = {{0, board.top, kScreenWidth, kScreenHeight},
                                      {0, 0, kScreenWidth, board.bottom},
                                      {0, board.bottom, board.left, board.top},
                                      {board.right, board.bottom, kScreenWidth, board.top}};
  const char* names[] = {"Above", "Below", "Left", "Right"};
  for (int i = 0; i < 4; ++i) {
    GameObject& strip = Child(e, blocker, names[i], strips[i].Centre());
    strip.AddComponent<engine::HitArea>().size = strips[i].Size();
  }
  blocker.SetActive(false);
  return blocker;
}

GameObject& Finger(Engine& e, GameObject& overlay, std::string name) {
  GameObject& finger = Child(e, overlay, std::move(name));
  // The pointer's tip is the picture's top left corner: it rests on the tile's centre.
  Picture(finger, "lesson.finger", {120, 120}).pivot = {0.12f, 0.88f};
  finger.AddComponent<LessonFinger>();
  finger.SetActive(false);
  return finger;
}

void BuildTutorialOverlay(Engine& e, GameObject& canvas, GameManager& gm) {
  const LessonTexts& texts = Texts();
  GameObject& overlay = Child(e, canvas, "IntractiveTutPanel");
  // Step 1's text is the overlay's own content: shown with it, hidden after the first move.
  gm.Tut01 = &StepPanel(e, overlay, "Tut01", texts.steps[0]);
  gm.Tut01->SetActive(true);
  gm.Tut02 = &StepPanel(e, overlay, "Tut02", texts.steps[1]);
  // Step 3 is about the enemy's bars just below it; its control moves on without a move.
  GameObject& bars = Card(e, overlay, "Tut03", kStepAt, kStepSize);
  LabelAt(e, bars, "Text", {-150, 0, 0}, texts.steps[2], 44, {kStepSize.x - 380, kStepSize.y - 40});
  LessonButton(e, bars, {kStepSize.x / 2 - 170, -kStepSize.y / 2 + 95, 0}, texts.next, gm,
               &GameManager::EnemybarTut);
  gm.Tut03 = &bars;
  gm.Tut04 = &StepPanel(e, overlay, "Tut04", texts.steps[3]);
  gm.Tut05 = &StepPanel(e, overlay, "Tut05", texts.steps[4]);
  gm.Tut06 = &StepPanel(e, overlay, "Tut06", texts.steps[5]);
  gm.Finger01 = &Finger(e, overlay, "Finger01");
  gm.Finger02 = &Finger(e, overlay, "Finger02");
  gm.Finger03 = &Finger(e, overlay, "Finger03");
  gm.Finger04 = &Finger(e, overlay, "Finger04");
  overlay.SetActive(false);
  gm.IntractiveTutPanel = &overlay;
}

// The enemy lessons cover the dimmed board, so the enemy they are about stays in sight; the
// objective lessons stand over the fighters, so the lit keys or bombs on the board do, and
// they catch every press on the board until closed.
GameObject& LessonPanel(Engine& e, GameObject& canvas, GameManager& gm, std::string_view name,
                        const BoardLayout::Rect& board) {
  bool objective = name == "KeyTutPanel" || name == "BombTutPanel";
  Vec3 at = objective ? Vec3{540, (board.top + kScreenHeight) / 2, 0} : board.Centre();
  Vec2 size = objective ? Vec2{1050, kScreenHeight - board.top - 30} : Vec2{960, 760};
  GameObject& panel = Card(e, canvas, std::string(name), at, size);
  const LessonTexts::Panel* text = Texts().FindPanel(name);
  float top = size.y / 2;
  LabelAt(e, panel, "Title", {0, top - 90, 0}, text ? text->title : "", 70, {size.x - 80, 100})
      .color = kGold;
  LabelAt(e, panel, "Text", {0, 20, 0}, text ? text->text : "", 50, {size.x - 90, size.y - 370});
  LessonButton(e, panel, {0, -top + 110, 0}, Texts().close, gm, &GameManager::CloseLessonPanel);
  if (objective) {
    GameObject& cover = Child(e, panel, "BoardCover", board.Centre() - at);
    cover.AddComponent<engine::HitArea>().size = board.Size();
  }
  return panel;
}

GameObject& Bubble(Engine& e, GameObject& canvas, std::string name, Vec3 at, float tailX,
                   const std::string& text, engine::Ref<engine::Text>& label) {
  GameObject& bubble = Child(e, canvas, std::move(name), at);
  // The tail is a turned square half under the bubble, pointing down at the speaker.
  GameObject& tail = Child(e, bubble, "Tail", {tailX, -kBubbleSize.y / 2, 0});
  tail.localRotation = engine::Quat::Euler(0, 0, 45);
  Picture(tail, "lesson.bubble.tail", {56, 56});
  Picture(Child(e, bubble, "Back"), "lesson.bubble", kBubbleSize);
  label = &LabelAt(e, bubble, "Text", {}, text, 46, {kBubbleSize.x - 70, kBubbleSize.y - 50});
  bubble.SetActive(false);
  return bubble;
}

void BuildDialog(Engine& e, GameObject& canvas, GameManager& gm) {
  GameObject& holder = Child(e, canvas, "DialogManager");
  auto& dialogs = holder.AddComponent<DialogManager>();
  const LessonTexts& texts = Texts();
  dialogs.PlayerDialogs = texts.PlayerDialogs;
  dialogs.EnemyDialogs = texts.EnemyDialogs;
  gm.D01 = &Bubble(e, canvas, "D01", kHeroBubbleAt, kHeroTailX, texts.PlayerDialogBox,
                   dialogs.PlayerDialogBox);
  gm.D02 = &Bubble(e, canvas, "D02", kEnemyBubbleAt, kEnemyTailX, texts.EnemyDialogBox,
                   dialogs.EnemyDialogBox);
}

}  // namespace

void BuildBattleLessons(Engine& e, GameObject& canvas, GameManager& gm) {
  BoardLayout::Rect board = BoardLayout::FrameBounds(gm.totalCols, gm.totalRows);
  // Under the lesson panels, so their controls stay pressable above it.
  gm.TutBackDisable = &BlockerAroundBoard(e, canvas, board);
  BuildTutorialOverlay(e, canvas, gm);
  gm.SoldierTut = &LessonPanel(e, canvas, gm, "SoldierTut", board);
  gm.MageTut = &LessonPanel(e, canvas, gm, "MageTut", board);
  gm.DragonTut = &LessonPanel(e, canvas, gm, "DragonTut", board);
  gm.KeyTutPanel = &LessonPanel(e, canvas, gm, "KeyTutPanel", board);
  gm.BombTutPanel = &LessonPanel(e, canvas, gm, "BombTutPanel", board);
  BuildDialog(e, canvas, gm);
}
