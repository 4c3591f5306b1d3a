// GameManager: releasing a chain, rating it, its effect, and the clears that refill columns.
#include <utility>

#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Glow.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "combat/AnimatorStates.h"
#include "combat/DamageRules.h"
#include "combat/HealthDisplay.h"
#include "combat/PcControl.h"
#include "engine/PlayerPrefs.h"
#include "level/LessonRules.h"
#include "level/Vibration.h"
#include "objectives/ObjectiveRules.h"
#include "progression/Record.h"
#include "progression/SaveKeys.h"

namespace {

// Seconds from the release until ResetResAnim sets the label's animator back to State 0.
constexpr double kRatingShown = 0.4;
constexpr double kEnemyRageDelay = 1.0;
constexpr double kTimeBombDelay = 0.5;
constexpr float kActionHold = 0.2f;
constexpr float kBombLineKept = 1.0f;

}  // namespace

// Ends a drag. A chain of three or more is rated, cleared and, on the player's turn, counted as a
// move; a shorter one is only unmarked. The steps share choiceList, CurrentMatchedTypeCount and
// the tiles' isMove and IsChoiced flags, so their order matters.
void GameManager::DoneDrag() {
  oldX = oldY = oldType = -1;
  LastRemoved = false;
  // A separate list of the chain, because SingleClear empties choiceList and the lesson check
  // further down still needs the tiles.
  std::vector<Tile*> chain = LiveTiles(choiceList);
  if (chain.size() < 3) {
    DropShortChain();
    return;
  }
  for (Glow* glow : engine().FindObjectsOfType<Glow>())
    engine().Destroy(&glow->gameObject());
  Vibration::Pulse(engine(), Vibration::kChainReleasedMs);
  ShowClear(chain);
  // ShowClear has just added the chain's length to this count, so the test must come after it.
  if (CurrentMatchedTypeCount >= ObjectiveRules::kDirectionBombChain) {
    // The last tile's place is noted before the columns are sorted and tiles start to move. The
    // flag then waits for TileCameToRest, which places the bomb once the board is still.
    Match5Pos = chain.back()->gameObject().Position();
    IsBombGenerationInOrder = true;
  }
  // Drops clear marks left on tiles outside the chain; otherwise the sort would replace them too.
  // It relies on IsChoiced, so the choices may be unset only later.
  for (Tile* tile : BoardTiles())
    if (!tile->IsChoiced) tile->isMove = false;
  DrawPolyLine();
  // The first tile is already in choiceList and is added a second time; marking it twice changes
  // nothing.
  SingleClear(chain.front());
  for (Tile* tile : BoardTiles())
    tile->UnSetChoice();
  // The saved total stays at its highest value instead of overflowing.
  Prefs().SetInt(SaveKeys::Moves, engine::SaturatingAdd(Prefs().GetInt(SaveKeys::Moves), 1));
  if (Resulttext) Resulttext->text = std::string(BoardRules::RatingText(CurrentMatchedTypeCount));
  if (ResTextAnim) ResTextAnim->SetInteger("State", 1);
  Invoke(&GameManager::ResetResAnim, kRatingShown);
  if (Tstate == PTurn && !GameFinished && !IsMoving) CountMove(IsLessonChain(chain));
  // Reset only now, since the rating text and CountMove both read the count. ShowClear adds to it,
  // so the next chain must start from zero: without this, a chain of 3 after one of 4 would be
  // rated as 7.
  CurrentMatchedTypeCount = 0;
  choiceList.clear();
}

// A chain of one or two tiles clears nothing and costs no turn. The list is emptied before the
// line is drawn again, so the dropped tiles are no longer part of it.
void GameManager::DropShortChain() {
  for (Tile* tile : LiveTiles(choiceList)) {
    tile->isMove = false;
    tile->IsChoiced = false;
    if (tile->ChoiceAnim) tile->ChoiceAnim->SetActive(false);
  }
  choiceList.clear();
  DrawPolyLine();
}

// A burst on every chain tile; the count that rates the chain.
void GameManager::ShowClear(const std::vector<Tile*>& chain) {
  for (Tile* tile : chain) {
    if (explosionPrefab && grid) {
      engine::GameObject& burst = engine().Instantiate(*explosionPrefab, grid.Get());
      burst.localScale = engine::Vec3::One();
      burst.SetPosition(tile->gameObject().Position());
    }
    // Each tile overwrites the type, so the last tile of the chain decides the effect, while the
    // count grows by one per tile.
    CurrentMatchedType = tile->GetTileType();
    CurrentMatchedTypeCount += 1;
  }
}

// Books a released chain as one player turn, then applies its effect. It reads CurrentMatchedType
// and CurrentMatchedTypeCount, so it must run after ShowClear and before DoneDrag resets the
// count.
void GameManager::CountMove(bool lessonChain) {
  lessonBlow_ = lessonChain;
  lessonChainTiles_.clear();  // refilled, the lit tiles are the lesson's no more
  // Shield tiles from an earlier chain end here; ApplyDefence sets the number again if this chain
  // is a defence chain.
  DefenceTileCount = 0;
  DoneTurns += 1;
  BasePlayerTurns -= 1;
  Invoke(&GameManager::IncreaseEnemyTurn, kEnemyRageDelay);
  // Stays set until TileCameToRest finds no tile waiting or falling, or until the board is
  // rebuilt.
  TilesAreMoving = true;
  TutNumber += 1;
  if (LessonRules::IsLessonLevel(Prefs().GetInt(SaveKeys::LevelNumber)) &&
      TutNumber <= LessonRules::kLastStep) {
    HideLessonObjects();
    // TutNumber has already moved on, so the delay is that of the new step; a step without a delay
    // schedules nothing.
    if (auto delay = BoardRules::NextTutDelay(TutNumber)) NextTut(*delay);
  }
  // Undoes the dimming that ShowHintOnad may have left on the board.
  for (Tile* tile : LiveTiles(t))
    tile->SetColor(engine::Color::White());
  Invoke(&GameManager::UpdateTimeBombs, kTimeBombDelay);
  Record::CountChain(Prefs(), CurrentMatchedTypeCount);
  ApplyChainEffect(CurrentMatchedType, CurrentMatchedTypeCount);
}

void GameManager::HideLessonObjects() {
  for (auto* o : {&Finger01, &Finger02, &Finger03, &Finger04, &Tut01, &Tut02, &Tut03, &Tut04,
                  &Tut05, &Tut06, &TutBackDisable})
    Hide(*o);
}

// A code with no attack state that is neither Heal nor Defence has no effect here, though the move
// has been counted.
void GameManager::ApplyChainEffect(int code, int n) {
  if (BoardRules::AttackState(code, n)) {
    ApplyAttack(code, n);
  } else if (code == TileCode::Heal) {
    ApplyHeal(n);
  } else if (code == TileCode::Defence) {
    ApplyDefence(n);
  }
}

// Call only when AttackState gives a value for this code and length: both it and DamageDelay are
// dereferenced unchecked.
void GameManager::ApplyAttack(int code, int n) {
  AnimTimer = kActionHold;
  DefAvtive = false;
  PlayHeroState(*BoardRules::AttackState(code, n));
  if (pcControl) pcControl->Attack();
  double delay = *BoardRules::DamageDelay(code);
  if (BoardRules::IsHeavyChain(n))
    Invoke(&GameManager::ApplyHeavyDamageOnEnemy, delay);
  else
    Invoke(&GameManager::ApplyDamageOnEnemy, delay);
  IsDefence = false;
  // The damage call is only scheduled above, so the count is in place before the blow lands.
  EdamageCount = n;
}

void GameManager::ApplyHeal(int n) {
  AnimTimer = kActionHold;
  DefAvtive = false;
  PlayHeroState(HeroState::kHeal);
  if (pcControl) {
    PlayOneShot(pcControl->Potion);
    int amount = BoardRules::HealAmount(PcControl::tempHealth, n);
    float before = pcControl->Health;
    // The amount is applied once per tile, so a chain of 4 heals four times. The health noted
    // beforehand lets the pop show what landed in total.
    for (int i = 0; i < n; ++i)
      pcControl->SetHealthDamage(static_cast<float>(amount));
    pcControl->ShowBlow(HealthDisplay::HealPop(pcControl->LandedSince(before)));
  }
  IsDefence = false;
}

void GameManager::ApplyDefence(int n) {
  AnimTimer = kActionHold;
  IsDefence = true;
  DefenceTileCount = n;
  // A chain too short to take a whole blow switches DefAvtive off; a longer one leaves it as it
  // was.
  if (!DamageRules::ShieldTakesWholeBlow(n)) DefAvtive = false;
  if (pcControl) PlayOneShot(pcControl->DefActive);
  PlayHeroState(HeroState::kShield);
}

void GameManager::PlayOneShot(engine::AudioClip* clip) {
  if (AUS && clip) AUS->PlayOneShot(clip);
}

void GameManager::ResetResAnim() {
  if (ResTextAnim) ResTextAnim->SetInteger("State", 0);
}

// Marks everything in choiceList, plus the given tile, for clearing. A null tile adds nothing, and
// the list is empty afterwards.
void GameManager::SingleClear(Tile* tile) {
  if (tile) choiceList.emplace_back(tile);
  for (Tile* chained : LiveTiles(choiceList))
    chained->isMove = true;
  SortAllColumns();
  choiceList.clear();
}

// Clears the tiles of a direction bomb's line. The list itself is kept for kBombLineKept seconds
// after the sort and only then emptied.
void GameManager::LineClear() {
  for (Tile* tile : LiveTiles(DirectBombLineTiles))
    tile->isMove = true;
  SortAllColumns();
  StartCoroutine(DelayAction(kBombLineKept, [this] { DirectBombLineTiles.clear(); }));
}

// Every tile falls for the same time from the same sort, but a sort can come while an earlier
// fall runs: only when no tile is still waiting or falling is the board as the player will see it,
// so the bomb goes to its place, the search sees the final board and input opens.
void GameManager::TileCameToRest() {
  // A tile must have dropped its own falling flag before it reports, or it would hold up the board
  // here.
  for (Tile* tile : BoardTiles())
    if (tile->Falling()) return;
  if (IsBombGenerationInOrder) SetDirectionBomb();
  FindMatch();
  TilesAreMoving = false;
}

// The isMove marks must be set before this call, because the columns read them to tell cleared
// tiles from kept ones. Columns that are gone are skipped.
void GameManager::SortAllColumns() {
  for (auto& column : lines)
    if (column) engine().SendMessage(column.Get(), "SortCells");
  CheckBoard();
}

engine::Routine GameManager::DelayAction(float dTime, std::function<void()> callback) {
  return engine::WaitThenRun(dTime, std::move(callback));
}

void GameManager::ReflectResolution(engine::Reflection& r) {
  r.Field("CurrentMatchedType", CurrentMatchedType);
  r.Field("CurrentMatchedTypeCount", CurrentMatchedTypeCount);
  r.Field("TilesAreMoving", TilesAreMoving);
  r.Field("Match5Pos", Match5Pos);
  r.Field("IsBombGenerationInOrder", IsBombGenerationInOrder);
  r.Value("Resulttext", [this] { return Resulttext ? nlohmann::json(Resulttext->text) : nullptr; });
  r.Value("ResTextAnim", [this] {
    return ResTextAnim ? nlohmann::json(ResTextAnim->GetInteger("State")) : nullptr;
  });
}
