#include "app/Bot.h"

#include "app/BotStrategy.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Ads.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "progression/SaveKeys.h"

namespace Bot {

namespace {

constexpr double kFrame = 1.0 / 60.0;

bool BoardOpen(engine::Engine& engine, const GameManager& gm) {
  if (!gm.GameStarted || gm.GameFinished || gm.TilesAreMoving || GameManager::IsMoving)
    return false;
  if (gm.Tstate != GameManager::PTurn || gm.BasePlayerTurns <= 0 || gm.PlayerWaitDelay > 0)
    return false;
  if (gm.DisablePuzzle && gm.DisablePuzzle->ActiveInHierarchy()) return false;
  return !engine.Platform().Ads().IsShowing();
}

std::vector<BotStrategy::BoardTile> ReadBoard(const GameManager& gm, std::vector<Tile*>& tiles) {
  std::vector<BotStrategy::BoardTile> board;
  for (const auto& line : gm.lineList) {
    if (!line) continue;
    for (const auto& item : line->items) {
      Tile* tile = item.Get();
      if (!tile) continue;
      tiles.push_back(tile);
      board.push_back({tile->gameObject().Position(), tile->GetTileType(), line->idx, tile->idx});
    }
  }
  return board;
}

BotStrategy::Fight ReadFight(const GameManager& gm) {
  BotStrategy::Fight f;
  if (const PcControl* hero = gm.pcControl.Get()) {
    f.heroHealth = hero->Health;
    f.heroAttack = hero->AttackPower;
    f.heroDefence = hero->Defence;
  }
  f.heroMaxHealth = PcControl::tempHealth;
  f.heroShieldUp = gm.IsDefence;
  f.heroShieldTiles = gm.DefenceTileCount;
  if (const NpcControl* enemy = gm.npcControl.Get()) {
    f.enemyHealth = enemy->Health;
    f.enemyMaxAttack = enemy->MaxAttackPower;
    f.enemy = {enemy->GreenPro, enemy->YellowPro, enemy->PurplePro, enemy->EnemyName};
  }
  f.enemyDefending = gm.IsEnemyDeffence;
  f.movesLeft = static_cast<int>(gm.BasePlayerTurns);
  f.objectiveOpen = !gm.KeysOK && !gm.TimeBombsOK;
  return f;
}

engine::Vec2 ScreenOf(const Tile* tile) {
  engine::Vec3 p = tile->gameObject().Position();
  return {p.x, p.y};
}

// Press on the first tile, slide through the others, lift on the last: a finger's chain.
void Draw(engine::Engine& engine, const std::vector<Tile*>& chain) {
  auto& events = engine.Events();
  events.PointerMove(ScreenOf(chain.front()));
  events.PointerDown(ScreenOf(chain.front()));
  engine.Step(kFrame);
  for (size_t i = 1; i < chain.size(); ++i) {
    events.PointerSwipe(ScreenOf(chain[i - 1]), ScreenOf(chain[i]));
    engine.Step(kFrame);
  }
  events.PointerUp(ScreenOf(chain.back()));
  engine.Step(kFrame);
}

bool Won(const GameManager& gm) {
  if (!gm.GameFinished) return false;
  if (gm.WinPanel) return gm.WinPanel->ActiveSelf();
  return GameManager::DeadEnemies >= gm.AllEnemies;
}

// One move if the board takes one now; false when the bot has to wait.
bool TryMove(engine::Engine& engine, GameManager& gm) {
  if (!BoardOpen(engine, gm)) return false;
  std::vector<Tile*> tiles;
  std::vector<BotStrategy::BoardTile> board = ReadBoard(gm, tiles);
  std::vector<int> picked = BotStrategy::ChooseChain(board, gm.BaseDistance, ReadFight(gm));
  if (picked.empty()) return false;  // the board rebuilds itself when no chain is left
  std::vector<Tile*> chain;
  for (int i : picked)
    chain.push_back(tiles[i]);
  int before = gm.DoneTurns;
  Draw(engine, chain);
  return gm.DoneTurns > before;
}

}  // namespace

Result PlayBattle(engine::Engine& engine, double limitSeconds) {
  Result r;
  r.level = engine.Prefs().GetInt(SaveKeys::LevelNumber);
  double start = engine.GameClock().Time();
  while (engine.GameClock().Time() - start < limitSeconds) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) break;
    if (gm->GameFinished) break;
    if (!TryMove(engine, *gm)) engine.Step(kFrame);
  }
  GameManager* gm = GameManager::Instance.Get();
  r.timedOut = !gm || !gm->GameFinished;
  if (gm) {
    r.won = Won(*gm);
    r.stars = r.won ? gm->StarRate : 0;
    r.moves = gm->DoneTurns;
    if (gm->pcControl) r.heroHealth = gm->pcControl->Health;
    r.heroMaxHealth = PcControl::tempHealth;
  }
  r.seconds = engine.GameClock().Time() - start;
  return r;
}

nlohmann::json ToJson(const Result& r) {
  nlohmann::json j = {{"level", r.level},
                      {"seed", r.seed},
                      {"won", r.won},
                      {"stars", r.stars},
                      {"moves", r.moves},
                      {"seconds", r.seconds},
                      {"heroHealth", r.heroHealth},
                      {"heroMaxHealth", r.heroMaxHealth}};
  if (r.timedOut) j["timedOut"] = true;
  return j;
}

}  // namespace Bot
