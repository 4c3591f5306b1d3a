/*
 * Answers questions about a fight by reading the GameManager's fields at the moment of the call,
 * so nothing is cached and an answer can change with the next step. A caller gets the controller
 * from Running or On, checks it for null, then passes it by reference to the other functions. The
 * pointers and references they return lead to live objects, so fetch them anew after a scene
 * change.
 */
#include "level/BattleView.h"

#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"

namespace BattleView {

namespace {

// The empty reference is tested before the call. A panel that is active itself but sits under an
// inactive parent does not count as shown.
bool Shown(const engine::Ref<engine::GameObject>& o) {
  return o && o->ActiveInHierarchy();
}

// Without its win panel (a bare scene), a finished battle is won when every enemy is down.
bool Won(const GameManager& gm) {
  // This test comes first, so a running battle is never won, whatever its panel or counts say. The
  // panel's own flag decides next, even under a hidden parent.
  if (!gm.GameFinished) return false;
  if (gm.WinPanel) return gm.WinPanel->ActiveSelf();
  return GameManager::DeadEnemies >= gm.AllEnemies;
}

}  // namespace

const GameManager* Running() {
  return GameManager::Instance.Get();
}

const GameManager* On(const engine::GameObject& object) {
  return object.GetComponent<GameManager>();
}

// Searches the engine's objects instead of reading GameManager::Instance, so the answer does not
// depend on that reference being set.
bool InScene(const engine::Engine& engine) {
  return engine.FindObjectOfType<GameManager>() != nullptr;
}

bool Initialized(const GameManager& gm) {
  return gm.IsInitialized;
}

bool Finished(const GameManager& gm) {
  return gm.GameFinished;
}

bool Leaving(const GameManager& gm) {
  return gm.WaitForReload || gm.WaitForNextLevel || gm.WaitForMain;
}

engine::GameObject* PauseButton(const GameManager& gm) {
  return gm.PauseButton.Get();
}

bool EndPending(const GameManager& gm) {
  return gm.FinishInvoked;
}

bool EndShown(const GameManager& gm) {
  return Shown(gm.WinPanel) || Shown(gm.LosePanel) || Shown(gm.WinTournment) ||
         Shown(gm.LoseTournment);
}

bool LessonHoldsBoard(const GameManager& gm) {
  return gm.LessonHoldsBoard();
}

bool LessonOnScreen(const GameManager& gm) {
  return gm.LessonOnScreen();
}

int FinalScore(const GameManager& gm) {
  return gm.FinalScore();
}

Look Read(const GameManager& gm) {
  // Designated initializers must keep the order in which Look declares its fields. The hero and
  // enemy pointers can be null, and the rating is empty without a result text.
  return {.started = gm.GameStarted,
          .finished = gm.GameFinished,
          .won = Won(gm),
          .playerTurn = gm.Tstate == GameManager::PTurn,
          .tilesMoving = gm.TilesAreMoving,
          .heroWalking = GameManager::IsMoving,
          .boardLocked = Shown(gm.DisablePuzzle),
          .movesLeft = gm.BasePlayerTurns,
          .inputWait = gm.PlayerWaitDelay,
          .doneTurns = gm.DoneTurns,
          .stars = gm.StarRate,
          .lessonStep = gm.TutNumber,
          .baseDistance = gm.BaseDistance,
          .heroShieldUp = gm.IsDefence,
          .heroShieldTiles = gm.DefenceTileCount,
          .enemyDefending = gm.IsEnemyDeffence,
          .enemyShielded = !gm.KeysOK && !gm.TimeBombsOK,
          .hero = gm.pcControl.Get(),
          .enemy = gm.npcControl.Get(),
          .rating = gm.Resulttext ? gm.Resulttext->text : std::string()};
}

std::vector<BoardTile> Tiles(const GameManager& gm) {
  std::vector<BoardTile> tiles;
  for (const auto& line : gm.lineList) {
    // Missing columns and tiles are skipped, so a position in the result says nothing about the
    // board; column and row come from the idx fields.
    if (!line) continue;
    for (const auto& item : line->items)
      if (Tile* tile = item.Get())
        tiles.push_back({tile, line->idx, tile->idx, gm.IsDimmed(*tile)});
  }
  return tiles;
}

const std::vector<engine::Ref<NpcControl>>& Enemies(const GameManager& gm) {
  return gm.Enemies;
}

const std::vector<engine::Ref<Tile>>& GatheredTiles(const GameManager& gm) {
  return gm.t;
}

}  // namespace BattleView
