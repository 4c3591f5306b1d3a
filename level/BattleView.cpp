#include "level/BattleView.h"

#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"

namespace BattleView {

namespace {

bool Shown(const engine::Ref<engine::GameObject>& o) {
  return o && o->ActiveInHierarchy();
}

// Without its win panel (a bare scene), a finished battle is won when every enemy is down.
bool Won(const GameManager& gm) {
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

bool InScene(const engine::Engine& engine) {
  return engine.FindObjectOfType<GameManager>() != nullptr;
}

bool Finished(const GameManager& gm) {
  return gm.GameFinished;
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

Look Read(const GameManager& gm) {
  Look look;
  look.started = gm.GameStarted;
  look.finished = gm.GameFinished;
  look.won = Won(gm);
  look.playerTurn = gm.Tstate == GameManager::PTurn;
  look.tilesMoving = gm.TilesAreMoving;
  look.heroWalking = GameManager::IsMoving;
  look.boardLocked = Shown(gm.DisablePuzzle);
  look.movesLeft = gm.BasePlayerTurns;
  look.inputWait = gm.PlayerWaitDelay;
  look.doneTurns = gm.DoneTurns;
  look.stars = gm.StarRate;
  look.lessonStep = gm.TutNumber;
  look.baseDistance = gm.BaseDistance;
  look.heroShieldUp = gm.IsDefence;
  look.heroShieldTiles = gm.DefenceTileCount;
  look.enemyDefending = gm.IsEnemyDeffence;
  look.enemyShielded = !gm.KeysOK && !gm.TimeBombsOK;
  look.hero = gm.pcControl.Get();
  look.enemy = gm.npcControl.Get();
  if (gm.Resulttext) look.rating = gm.Resulttext->text;
  return look;
}

std::vector<BoardTile> Tiles(const GameManager& gm) {
  std::vector<BoardTile> tiles;
  for (const auto& line : gm.lineList) {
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
