#include "app/Demo.h"

#include <optional>
#include <ostream>
#include <string>

#include "app/Bot.h"
#include "app/Harness.h"
#include "app/StopSignal.h"
#include "board/TileCode.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Format.h"
#include "level/BattleView.h"
#include "level/FrameSteps.h"

namespace {

std::string_view KindName(int code) {
  const TileCode::Kind* kind = TileCode::KindOf(code);
  return kind ? kind->name : "special";
}

std::string Health(float value) {
  return engine::FloatText(static_cast<float>(engine::RoundHalfEven(value)));
}

// The hero's blow lands a moment after the chain is released and the enemy's answer later
// still, so a move is told only once the next move is released or the battle ends, with the
// health read just before that frame: what the move left behind, never what it found.
class MoveTeller {
 public:
  explicit MoveTeller(std::ostream& out) : out_(out) {}

  // Before each frame: the standing the last move has come to so far.
  void ReadStanding(const GameManager* gm) {
    if (!told_ || !gm) return;
    if (const PcControl* hero = BattleView::Read(*gm).hero) hero_ = hero->Health;
    // The enemy the move struck, even once it has fallen and the next one has stepped up.
    if (struck_) enemy_ = struck_->Health;
  }

  // After each frame: a move released in it has the last one told first.
  void AfterFrame(const GameManager* gm, const Bot::Player& bot) {
    if (!gm) return;
    const BattleView::Look look = BattleView::Read(*gm);
    if (look.doneTurns <= moves_) return;
    Tell();
    moves_ = look.doneTurns;
    chain_ = "Move " + std::to_string(moves_) + ": a chain of " + std::to_string(bot.LastLength()) +
             " " + std::string(KindName(bot.LastCode())) + " tiles, rated \"" + look.rating + "\"";
    told_ = true;
    struck_ = look.enemy;
    // A level's objective can hold the enemy behind a shield: its health stands still, and the
    // line says why.
    shielded_ = look.enemyShielded;
    hero_.reset();
    enemy_.reset();
    enemyName_ = struck_ ? struck_->EnemyName : "";
    ReadStanding(gm);
  }

  void Finish(const GameManager* gm) {
    ReadStanding(gm);
    Tell();
  }

 private:
  void Tell() {
    if (!told_) return;
    out_ << chain_;
    if (hero_) out_ << "; hero " << Health(*hero_);
    if (enemy_) out_ << (hero_ ? ", " : "; ") << enemyName_ << " " << Health(*enemy_);
    if (enemy_ && shielded_)
      out_ << (explained_ ? " (shielded)" : " (shielded until the level's task is done)");
    explained_ = explained_ || (enemy_ && shielded_);
    out_ << ".\n";
    told_ = false;
  }

  std::ostream& out_;
  int moves_ = 0;
  bool told_ = false;       // a move waits to be told
  bool shielded_ = false;   // the enemy's shield was up when the move was released
  bool explained_ = false;  // the shield's reason has been told once
  std::string chain_;
  engine::Ref<NpcControl> struck_;
  std::string enemyName_;
  std::optional<float> hero_, enemy_;
};

// The level start makes the enemies on the battle's first frame, which is stepped here: the board
// is shut in it, so the bot would have pressed nothing there.
bool NothingToFight(engine::Engine& engine) {
  const GameManager* gm = BattleView::Running();
  if (gm && !BattleView::Initialized(*gm)) GameSpeed::StepFrame(engine, engine::kFixedStep);
  gm = BattleView::Running();
  return gm && BattleView::Initialized(*gm) && BattleView::Enemies(*gm).empty();
}

// A tournament's finish comes when the countdown runs out or the hero falls, and counts up a
// score either way; only the countdown leaves the hero standing. Killing every enemy first is the
// ordinary win.
void TellEnding(std::ostream& out, const Bot::Result& r, const GameManager& gm) {
  const bool finish = r.tournament && !r.won && !r.timedOut;
  const bool countdown = finish && r.heroHealth > 0;
  out << (r.won        ? "The hero wins"
          : r.timedOut ? "Time is up"
          : countdown  ? "The countdown ends"
                       : "The hero falls")
      << " after " << r.moves << (r.moves == 1 ? " move" : " moves") << " and "
      << engine::FloatText(static_cast<float>(engine::RoundHalfEven(r.seconds * 10) / 10))
      << " game seconds";
  if (r.won) out << ", with " << r.stars << (r.stars == 1 ? " star" : " stars");
  if (countdown) out << ", with the hero at " << Health(r.heroHealth);
  if (finish)
    out << (countdown ? " and" : ", with") << " a score of " << BattleView::FinalScore(gm);
  out << "; the demo ends.\n";
}

}  // namespace

bool SceneHasBattle(engine::Engine& engine) {
  return BattleView::InScene(engine);
}

int RunDemo(engine::Engine& engine, std::ostream& out, std::ostream& err, double limitSeconds) {
  const double start = engine.GameClock().Time();
  if (NothingToFight(engine)) {
    const std::string scene = engine.ActiveSceneName();
    err << "hexfray: \"" << scene
        << "\" opened without a level has a board and no enemy, so there is no battle to show; "
           "--level N opens one (--scene "
        << scene << " serves a --script or a --screenshot).\n";
    return Harness::kScriptError;
  }
  out << "Hexfray demo: the bot plays a battle in \"" << engine.ActiveSceneName() << "\".\n";
  Bot::Player bot(engine);
  MoveTeller teller(out);
  while (!bot.Done() && engine.GameClock().Time() - start < limitSeconds &&
         !StopSignal::Received()) {
    bot.BeforeFrame();
    teller.ReadStanding(BattleView::Running());
    GameSpeed::StepFrame(engine, engine::kFixedStep);
    teller.AfterFrame(BattleView::Running(), bot);
  }
  teller.Finish(BattleView::Running());
  Bot::Result r = bot.Outcome();
  r.seconds = engine.GameClock().Time() - start;
  if (!BattleView::Running()) {
    out << "The scene has no battle; the demo ends.\n";
    return 1;
  }
  TellEnding(out, r, *BattleView::Running());
  return 0;
}
