// GameManager: level 1's lesson in six steps on its preset board, the one-time lesson panels of
// the enemy and objective levels, and the two-bubble dialog that opens the dialog levels.
#include <algorithm>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "combat/NpcControl.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reflection.h"
#include "level/DialogManager.h"
#include "level/LessonFinger.h"
#include "level/LessonRules.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

namespace {

constexpr double kDialogStep = 2.9;  // seconds between the dialog's steps

// The one-time lesson panels of the enemy and objective levels.
constexpr engine::Ref<engine::GameObject> GameManager::*kLessonPanels[] = {
    &GameManager::SoldierTut, &GameManager::MageTut, &GameManager::DragonTut,
    &GameManager::KeyTutPanel, &GameManager::BombTutPanel};

bool Shown(const engine::Ref<engine::GameObject>& o) {
  return o && o->ActiveInHierarchy();
}

}  // namespace

void GameManager::ApplyTutorialBoard() {
  GatherTutBoard();
  for (const LessonRules::PresetTile& preset : LessonRules::TutorialBoard())
    if (Tile* tile = TutTileAt(preset.cell.x, preset.cell.y)) tile->SetTileType(preset.code);
}

void GameManager::GatherTutBoard() {
  TutTile.clear();
  for (Tile* tile : BoardTiles())
    TutTile.emplace_back(tile);
  TutLine = lineList;
}

Tile* GameManager::TutTileAt(int column, int row) const {
  if (column < 0 || column >= static_cast<int>(TutLine.size()) || !TutLine[column]) return nullptr;
  const auto& items = TutLine[column]->items;
  return row >= 0 && row < static_cast<int>(items.size()) ? items[row].Get() : nullptr;
}

void GameManager::DimTutTiles() {
  for (Tile* tile : LiveTiles(TutTile))
    tile->SetColor(DisableColor);
}

// The step's kind is given even where the preset already has it: a move between two steps or
// during step 3 (the board is open then) may have refilled a preset tile, and a lit chain that
// cannot be drawn would leave the player on a board of dimmed tiles with nothing to do.
void GameManager::LightLessonChain(const engine::Ref<engine::GameObject>& finger) {
  std::optional<LessonRules::LessonChain> chain = LessonRules::StepChain(TutNumber);
  if (!chain) return;
  std::vector<engine::Vec3> trace;
  for (BoardRules::Cell cell : chain->cells) {
    Tile* tile = TutTileAt(cell.x, cell.y);
    if (!tile) continue;
    if (tile->GetTileType() != chain->code) tile->SetTileType(chain->code);
    tile->SetColor(engine::Color::White());
    lessonChainTiles_.emplace_back(tile);
    engine::Ref<engine::GameObject> hint;
    PlaceHintEffect(tile, hint);
    trace.push_back(tile->gameObject().Position());
  }
  Show(finger, true);
  if (auto* guide = finger ? finger->GetComponent<LessonFinger>() : nullptr)
    guide->Trace(std::move(trace));
}

// The lesson is read before the fight: a board open before the first step let a chain drawn as
// soon as the hero stood fell the enemy before the lesson had shown anything. The board opens in
// the frame the step shows, not at the next frame step, so its lit chain takes the first press.
void GameManager::OpenTutorial() {
  if (GameFinished) return;
  GameStarted = true;
  ShowTut();
  UpdateBoardLock();
}

// A step due after the battle's end would open over the end panels.
void GameManager::ShowTut() {
  if (!GameStarted || GameFinished) return;
  Show(IntractiveTutPanel, true);
  GatherTutBoard();
  DimTutTiles();
  lessonChainTiles_.clear();
  switch (TutNumber) {
    case 1:
      Show(TutBackDisable, true);
      LightLessonChain(Finger01);
      break;
    case 2:
      Show(TutBackDisable, true);
      Show(Tut02, true);
      LightLessonChain(Finger02);
      break;
    case 3:
      Show(Tut03, true);
      break;
    case 4:
      Show(TutBackDisable, true);
      Show(Tut04, true);
      LightLessonChain(Finger03);
      break;
    case 5:
      Show(TutBackDisable, true);
      Show(Tut05, true);
      if (Tile* beside = TutTileAt(LessonRules::kBesideStepFive.x, LessonRules::kBesideStepFive.y);
          beside && beside->GetTileType() == TileCode::Purple) {
        beside->SetTileType(TileCode::Green);
        beside->SetColor(DisableColor);
      }
      LightLessonChain(Finger04);
      break;
    case LessonRules::kLastStep:
      Show(TutBackDisable, true);
      Show(Tut06, true);
      GatherTutBoard();
      DimTutTiles();
      if (Tile* bomb = TutTileAt(LessonRules::kLessonBomb.x, LessonRules::kLessonBomb.y)) {
        bomb->SetTileType(TileCode::DirectionBomb);
        bomb->SetColor(engine::Color::White());
      }
      break;
    default:
      break;
  }
}

bool GameManager::IsLessonChain(const std::vector<Tile*>& chain) const {
  if (lessonChainTiles_.empty()) return false;
  return std::all_of(chain.begin(), chain.end(), [this](const Tile* tile) {
    return std::any_of(lessonChainTiles_.begin(), lessonChainTiles_.end(),
                       [tile](const engine::Ref<Tile>& lit) { return lit.Get() == tile; });
  });
}

float GameManager::LessonBlowDamage(float damage) const {
  if (!lessonBlow_ || !npcControl) return damage;
  return LessonRules::LessonBlow(damage, npcControl->Health, npcControl->tempHealth);
}

void GameManager::NextTut(float Delay) {
  Invoke(&GameManager::ShowTut, Delay);
}

// The step-3 panel covers the board: it goes with its control's press, or step 4 could not be
// drawn.
void GameManager::EnemybarTut() {
  Show(Tut03, false);
  TutNumber += 1;
  ShowTut();
}

void GameManager::ShowLessonPanel(const engine::Ref<engine::GameObject>& panel, bool blockInput,
                                  std::initializer_list<int> litCodes) {
  if (GameFinished) return;
  GatherTutBoard();
  for (Tile* tile : LiveTiles(TutTile)) {
    bool lit = std::find(litCodes.begin(), litCodes.end(), tile->GetTileType()) != litCodes.end();
    tile->SetColor(lit ? engine::Color::White() : DisableColor);
  }
  if (blockInput) Show(TutBackDisable, true);
  Show(panel, true);
}

void GameManager::ShowSoldierTut() {
  ShowLessonPanel(SoldierTut, false, {});
}
void GameManager::ShowMageTut() {
  ShowLessonPanel(MageTut, false, {});
}
void GameManager::ShowDragonTut() {
  ShowLessonPanel(DragonTut, false, {});
}
void GameManager::ShowKeyTut() {
  ShowLessonPanel(KeyTutPanel, true, {TileCode::Key});
}
// The bomb objective's bombs are time bombs; tap bombs are lit too, as bombs of the same lesson.
void GameManager::ShowBombTut() {
  ShowLessonPanel(BombTutPanel, true, {TileCode::TapBomb, TileCode::TimeBomb});
}

// Closing the lesson opens play; a press with no lesson panel up opens nothing (the dialog
// levels open play at the dialog's end).
void GameManager::CloseLessonPanel() {
  bool shown = false;
  for (auto panel : kLessonPanels) {
    shown = shown || Shown(this->*panel);
    Show(this->*panel, false);
  }
  Show(TutBackDisable, false);
  ResetColors();
  if (shown) GameStarted = true;
}

// Level 1's step 3 covers the board too, until its control moves the lesson on.
bool GameManager::LessonHoldsBoard() const {
  if (!GameStarted || Shown(Tut03)) return true;
  for (auto panel : kLessonPanels)
    if (Shown(this->*panel)) return true;
  return false;
}

// Beside the lesson panels, level 1's step texts and the dialog's bubbles, even while the board
// stays open under them.
bool GameManager::LessonOnScreen() const {
  for (auto panel : kLessonPanels)
    if (Shown(this->*panel)) return true;
  for (const auto* text : {&Tut01, &Tut02, &Tut03, &Tut04, &Tut05, &Tut06, &D01, &D02})
    if (Shown(*text)) return true;
  return false;
}

void GameManager::SetLevelDialogs() {
  if (DialogManager::instance) DialogManager::instance->SetDialogs();
}

// Bubble by bubble, then play opens: three steps of 2.9 s, 8.7 s after the start.
engine::Routine GameManager::ShowDialog() {
  while (Dialognumber <= 3) {
    co_await engine::Wait{kDialogStep};
    if (Dialognumber == 1) {
      Show(D01, true);
    } else if (Dialognumber == 2) {
      Show(D01, false);
      Show(D02, true);
    } else if (Dialognumber == 3) {
      Show(D02, false);
      GameStarted = true;
      // A tournament keeps the coin display and the pause button hidden, as its start does.
      if (!IsTournament()) {
        Show(PauseButton, true);
        Show(CoinBG, true);
      }
      Show(HintButton, true);
    }
    Dialognumber += 1;
  }
}

void GameManager::ReflectLessons(engine::Reflection& r) {
  r.Field("TutNumber", TutNumber);
  r.Field("Dialognumber", Dialognumber);
  r.Operation("ShowTut", [this] { ShowTut(); });
  r.Operation("EnemybarTut", [this] { EnemybarTut(); });
  r.Operation("CloseLessonPanel", [this] { CloseLessonPanel(); });
}
