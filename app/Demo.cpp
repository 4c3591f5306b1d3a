#include "app/Demo.h"

#include <ostream>
#include <string>

#include "app/Bot.h"
#include "board/GameManager.h"
#include "board/TileCode.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Format.h"
#include "level/GameSpeed.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string_view KindName(int code) {
  const TileCode::Kind* kind = TileCode::KindOf(code);
  return kind ? kind->name : "special";
}

std::string Health(float value) {
  return engine::FloatText(static_cast<float>(engine::RoundHalfEven(value)));
}

void TellMove(std::ostream& out, const GameManager& gm, const Bot::Player& bot, int moves) {
  std::string rating = gm.Resulttext ? gm.Resulttext->text : "";
  out << "Move " << moves << ": a chain of " << bot.LastLength() << " " << KindName(bot.LastCode())
      << " tiles, rated \"" << rating << "\"";
  if (gm.pcControl) out << "; hero " << Health(gm.pcControl->Health);
  if (gm.npcControl)
    out << ", " << gm.npcControl->EnemyName << " " << Health(gm.npcControl->Health);
  out << ".\n";
}

}  // namespace

int RunDemo(engine::Engine& engine, std::ostream& out, double limitSeconds) {
  out << "Hexfray demo: the bot plays a battle in \"" << engine.ActiveSceneName() << "\".\n";
  Bot::Player bot(engine);
  int moves = 0;
  double start = engine.GameClock().Time();
  while (!bot.Done() && engine.GameClock().Time() - start < limitSeconds) {
    bot.BeforeFrame();
    GameSpeed::StepFrame(engine, kFrame);
    GameManager* gm = GameManager::Instance.Get();
    if (gm && gm->DoneTurns > moves) {
      moves = gm->DoneTurns;
      TellMove(out, *gm, bot, moves);
    }
  }
  Bot::Result r = bot.Outcome();
  r.seconds = engine.GameClock().Time() - start;
  if (!GameManager::Instance) {
    out << "The scene has no battle; the demo ends.\n";
    return 1;
  }
  out << (r.won        ? "The hero wins"
          : r.timedOut ? "Time is up"
                       : "The hero falls")
      << " after " << r.moves << " moves and " << engine::FloatText(static_cast<float>(r.seconds))
      << " game seconds";
  if (r.won) out << ", with " << r.stars << (r.stars == 1 ? " star" : " stars");
  out << "; the demo ends.\n";
  return 0;
}
