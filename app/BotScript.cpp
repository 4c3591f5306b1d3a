/*
 * Adds a script command that checks its arguments, then steps the engine itself, with the bot
 * queuing pointer input before each step, until enough turns are counted.
 */
#include "app/BotScript.h"

#include <charconv>

#include "app/Bot.h"
#include "app/Harness.h"
#include "level/BattleView.h"

namespace {

bool BotCommand(engine::Engine& engine, const std::vector<std::string>& args, std::string& error) {
  int moves = 0, longest = 0;
  // The whole text must be the number: "12x" stops at the x and fails, as does a value too large
  // for int.
  auto whole = [](const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
  };
  if (args.empty() || args.size() > 2 || !whole(args[0], moves) || moves < 1 || moves > 200 ||
      (args.size() == 2 && (!whole(args[1], longest) || longest < 3))) {
    error =
        "expected bot MOVES [LONGEST], from 1 to 200 chains of at most LONGEST (3 or more) tiles";
    return false;
  }
  const GameManager* gm = BattleView::Running();
  if (!gm) {
    error = "no battle in scene \"" + engine.ActiveSceneName() + "\"";
    return false;
  }
  Bot::Player player(engine);
  if (longest) player.LimitChains(static_cast<size_t>(longest));
  // Turns already done are added in: with 4 done, "bot 3" stops at 7.
  const int target = BattleView::Read(*gm).doneTurns + moves;
  for (long frame = 0; frame < Harness::kMaxFrames; ++frame) {
    gm = BattleView::Running();
    // Fetched again each frame because a step can end the battle; an early end counts as success.
    if (!gm || player.Done() || BattleView::Read(*gm).doneTurns >= target) return true;
    player.BeforeFrame();
    engine.Step(engine::kFixedStep);
  }
  error = "the bot could not draw " + std::to_string(moves) + " chains within " +
          std::to_string(Harness::kMaxFrames) + " frames";
  return false;
}

}  // namespace

void RegisterBotScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddCommand("bot", BotCommand);
}
