#include "app/Bot.h"

#include "app/BotStrategy.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Ads.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/BattleView.h"
#include "level/FrameSteps.h"
#include "level/LessonFinger.h"
#include "level/LessonRules.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

namespace Bot {

namespace {

// Keys and bombs in the bottom row are taken once a second; after this long something else holds
// them and the bot plays on.
constexpr int kLandingWaitFrames = 90;

bool BoardOpen(engine::Engine& engine, const BattleView::Look& look) {
  if (!look.started || look.finished || look.tilesMoving || look.heroWalking) return false;
  if (!look.playerTurn || look.movesLeft <= 0 || look.inputWait > 0) return false;
  if (look.boardLocked) return false;
  return !engine.Platform().Ads().IsShowing();
}

// The tiles a finger can use: a lesson or a hint leaves the dimmed ones out of every chain.
std::vector<BotStrategy::BoardTile> ReadBoard(const GameManager& gm, std::vector<Tile*>& tiles) {
  std::vector<BotStrategy::BoardTile> board;
  for (const BattleView::BoardTile& t : BattleView::Tiles(gm)) {
    if (t.dimmed) continue;
    tiles.push_back(t.tile);
    board.push_back({t.tile->gameObject().Position(), t.tile->GetTileType(), t.column, t.row,
                     t.tile->WaitTurns});
  }
  return board;
}

BotStrategy::Fight ReadFight(const BattleView::Look& look) {
  BotStrategy::Fight f;
  if (const PcControl* hero = look.hero) {
    f.heroHealth = hero->Health;
    f.heroAttack = hero->AttackPower;
    f.heroDefence = hero->Defence;
  }
  f.heroMaxHealth = PcControl::tempHealth;
  f.heroShieldUp = look.heroShieldUp;
  f.heroShieldTiles = look.heroShieldTiles;
  if (const NpcControl* enemy = look.enemy) {
    f.enemyHealth = enemy->Health;
    f.enemyMaxAttack = enemy->MaxAttackPower;
    f.enemy = {enemy->GreenPro, enemy->YellowPro, enemy->PurplePro, enemy->EnemyName};
  }
  f.enemyDefending = look.enemyDefending;
  f.movesLeft = static_cast<int>(look.movesLeft);
  f.objectiveOpen = look.enemyShielded;
  return f;
}

engine::Vec2 ScreenOf(const Tile* tile) {
  engine::Vec3 p = tile->gameObject().Position();
  return {p.x, p.y};
}

// The control of an open lesson panel, which a player presses to go on.
const LessonControl* OpenLessonControl(engine::Engine& engine) {
  for (const LessonControl* control : engine.FindObjectsOfType<LessonControl>())
    if (control->gameObject().ActiveInHierarchy()) return control;
  return nullptr;
}

void Tap(engine::EventSystem& events, engine::Vec2 at) {
  events.PointerMove(at);
  events.PointerDown(at);
  events.PointerUp(at);
}

// A key or a time bomb is about to be taken in the bottom row: a move now could set it off.
bool ObjectiveLanding(const GameManager& gm) {
  std::vector<Tile*> tiles;
  return BattleView::Read(gm).enemyShielded && BotStrategy::ObjectiveLanding(ReadBoard(gm, tiles));
}

// The tiles of the chain (or the one direction bomb) a finger would draw on this board now, or
// none; `code` gets the chain's tile code.
std::vector<Tile*> PickChain(engine::Engine& engine, const GameManager& gm, size_t maxChain,
                             int& code) {
  std::vector<Tile*> tiles;
  std::vector<BotStrategy::BoardTile> board = ReadBoard(gm, tiles);
  const BattleView::Look look = BattleView::Read(gm);
  BotStrategy::Fight fight = ReadFight(look);
  std::vector<int> picked;
  // Level 1's lesson holds its direction bombs back until its own last step.
  bool bombsFire =
      !LessonRules::HoldsBombsBack(engine.Prefs().GetInt(SaveKeys::LevelNumber), look.lessonStep);
  // A press and a lift on a direction bomb fire it; a chain of one tile is exactly that.
  if (int tap = bombsFire ? BotStrategy::ChooseTap(board, fight) : -1; tap >= 0)
    picked = {tap};
  else
    picked = BotStrategy::ChooseChain(board, look.baseDistance, fight);
  // Without a chain of three the board rebuilds itself, unless a direction bomb is left to press.
  if (int bomb = BotStrategy::AnyDirectionBomb(board); picked.empty() && bombsFire && bomb >= 0)
    picked = {bomb};
  if (picked.size() > maxChain) picked.resize(maxChain);
  if (!picked.empty()) code = board[static_cast<size_t>(picked.front())].code;
  std::vector<Tile*> chain;
  for (int i : picked)
    chain.push_back(tiles[static_cast<size_t>(i)]);
  return chain;
}

}  // namespace

bool Player::StartChain(const GameManager& gm) {
  if (ObjectiveLanding(gm) && landingWait_ < kLandingWaitFrames) {
    landingWait_ += beat_;
    return false;
  }
  landingWait_ = 0;
  int code = 0;
  std::vector<Tile*> picked = PickChain(engine_, gm, maxChain_, code);
  if (picked.empty()) return false;
  chain_.clear();
  for (Tile* tile : picked)
    chain_.emplace_back(tile);
  auto& events = engine_.Events();
  events.PointerMove(ScreenOf(chain_.front().Get()));
  events.PointerDown(ScreenOf(chain_.front().Get()));
  drawn_ = 1;
  lifted_ = false;
  lastLength_ = static_cast<int>(chain_.size());
  lastCode_ = code;
  return true;
}

Player::Player(engine::Engine& engine, int beat)
    : engine_(engine),
      beat_(std::max(1, beat)),
      beatOrigin_(engine.GameClock().FrameCount()),
      nextBeat_(beatOrigin_) {}

// Press on the first tile, slide one tile further each beat, lift on the last: a finger.
bool Player::BeforeFrame() {
  const GameManager* gm = BattleView::Running();
  if (!gm) return false;
  // A frame that starts off the beat (the game stepped by other hands) moves at the first
  // frame past it: the finger is late, never stuck.
  const std::uint64_t now = engine_.GameClock().FrameCount();
  if (now < nextBeat_) return false;
  const auto beat = static_cast<std::uint64_t>(beat_);
  nextBeat_ = beatOrigin_ + ((now - beatOrigin_) / beat + 1) * beat;
  auto& events = engine_.Events();
  if (!lifted_) {
    Tile* last = chain_[drawn_ - 1].Get();
    if (drawn_ < chain_.size() && last && chain_[drawn_]) {
      events.PointerSwipe(ScreenOf(last), ScreenOf(chain_[drawn_].Get()));
      ++drawn_;
      return true;
    }
    if (last) events.PointerUp(ScreenOf(last));
    lifted_ = true;
    return true;
  }
  if (const LessonControl* control = OpenLessonControl(engine_)) {
    engine::Vec3 at = control->gameObject().Position();
    Tap(events, {at.x, at.y});
    return true;
  }
  return BoardOpen(engine_, BattleView::Read(*gm)) && StartChain(*gm);
}

std::vector<engine::Vec2> FingerPath(engine::Engine& engine) {
  const GameManager* gm = BattleView::Running();
  if (!gm) return {};
  if (const LessonControl* control = OpenLessonControl(engine)) {
    engine::Vec3 at = control->gameObject().Position();
    return {{at.x, at.y}};
  }
  if (!BoardOpen(engine, BattleView::Read(*gm)) || ObjectiveLanding(*gm)) return {};
  int code = 0;
  std::vector<engine::Vec2> path;
  for (const Tile* tile : PickChain(engine, *gm, SIZE_MAX, code))
    path.push_back(ScreenOf(tile));
  return path;
}

bool Player::Done() const {
  const GameManager* gm = BattleView::Running();
  return !gm || BattleView::Finished(*gm);
}

Result Player::Outcome() const {
  Result r;
  r.level = engine_.Prefs().GetInt(SaveKeys::LevelNumber);
  const GameManager* gm = BattleView::Running();
  r.timedOut = !gm || !BattleView::Finished(*gm);
  r.tournament = TouranmentManager::instance && TouranmentManager::instance->IsTournament;
  if (!gm) return r;
  const BattleView::Look look = BattleView::Read(*gm);
  r.won = look.won;
  r.stars = r.won ? look.stars : 0;
  r.moves = look.doneTurns;
  if (look.hero) r.heroHealth = look.hero->Health;
  r.heroMaxHealth = PcControl::tempHealth;
  return r;
}

Result PlayBattle(engine::Engine& engine, double limitSeconds, int beat) {
  Player player(engine, beat);
  double start = engine.GameClock().Time();
  float lowest = -1;
  long frames = 0;
  // Looked at after every game step, not every shown frame, so that at every speed the battle
  // ends, and is measured, at the same step.
  auto over = [&] {
    if (const GameManager* gm = BattleView::Running())
      if (const PcControl* hero = BattleView::Read(*gm).hero)
        if (lowest < 0 || hero->Health < lowest) lowest = hero->Health;
    return player.Done() || engine.GameClock().Time() - start >= limitSeconds;
  };
  while (!over()) {
    player.BeforeFrame();
    GameSpeed::StepFrameUntil(engine, engine::kFixedStep, over);
    ++frames;
  }
  Result r = player.Outcome();
  r.heroLowestHealth = lowest < 0 ? r.heroHealth : lowest;
  r.seconds = engine.GameClock().Time() - start;
  r.frames = frames;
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
                      {"heroMaxHealth", r.heroMaxHealth},
                      {"heroLowestHealth", r.heroLowestHealth},
                      {"frames", r.frames}};
  if (r.timedOut) j["timedOut"] = true;
  if (r.tournament) j["tournament"] = true;
  return j;
}

}  // namespace Bot
