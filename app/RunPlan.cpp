/*
 * Decides from the options, and from whether there is a display, which single mode a run has, or
 * answers with a sentence that refuses them. PlanRun is a chain of early returns whose order
 * matters: help, save transfer and balance come first, then the general contradictions, then the
 * bots, the window and the headless modes. The helpers that return an optional string name the one
 * option that stands in the way, so the refusal can quote it. Nothing is opened or loaded here;
 * the result depends on the arguments alone.
 */
#include "app/RunPlan.h"

#include <initializer_list>
#include <utility>

namespace {

using Mode = RunPlan::Mode;
using Driver = RunPlan::Driver;
using Opening = RunPlan::Opening;

// The first of the options that was given, as the command line spells it.
std::optional<std::string> FirstGiven(std::initializer_list<std::pair<bool, const char*>> given) {
  // The order of the list decides, not that of the command line: "--seed 5 --headless" checked
  // against PlayFlag's list names --headless.
  for (auto [set, flag] : given)
    if (set) return flag;
  return std::nullopt;
}

std::optional<std::string> NetworkFlag(const Options& o) {
  // Asks whether the option was given before looking at its value, since --offline is a given
  // option that holds false.
  if (!o.online) return std::nullopt;
  return *o.online ? "--online" : "--offline";
}

// Everything that plays or draws.
std::optional<std::string> PlayFlag(const Options& o) {
  // --save is left out on purpose: a save transfer accepts it, and PlayingFlag adds it for the
  // balance page, which does not.
  if (auto flag = NetworkFlag(o)) return flag;
  return FirstGiven({{o.headless, "--headless"},
                     {o.autoplay, "--autoplay"},
                     {o.script.has_value(), "--script"},
                     {o.scene.has_value(), "--scene"},
                     {o.level.has_value(), "--level"},
                     {o.allLevels, "--level all"},
                     {o.tournament, "--tournament"},
                     {o.runs.has_value(), "--runs"},
                     {o.seed.has_value(), "--seed"},
                     {o.speed.has_value(), "--speed"},
                     {o.screenshot.has_value(), "--screenshot"},
                     {o.screenshotAt.has_value(), "--at"},
                     {o.killAtFrame.has_value(), "--kill-at-frame"},
                     {!o.dumpAtFrames.empty(), "--dump-at-frame"}});
}

// What the balance page has no use for: everything that plays, draws or saves.
std::optional<std::string> PlayingFlag(const Options& o) {
  if (auto flag = PlayFlag(o)) return flag;
  return FirstGiven({{o.savePath.has_value(), "--save"},
                     {o.exportSave.has_value(), "--export-save"},
                     {o.importSave.has_value(), "--import-save"}});
}

// Moving a save takes only the save it moves (--save).
std::variant<RunPlan, std::string> PlanTransfer(const Options& o) {
  // Comes before `asked` is chosen, which can name only one of the two.
  if (o.exportSave && o.importSave)
    return "--export-save and --import-save would both move the save; give one of them.";
  const char* asked = o.exportSave ? "--export-save" : "--import-save";
  // PlayFlag does not list these two because they neither play nor draw, so a transfer has to
  // refuse them itself.
  std::optional<std::string> flag =
      FirstGiven({{o.balance.has_value(), "--balance"}, {o.levels.has_value(), "--levels"}});
  if (!flag) flag = PlayFlag(o);
  if (flag) {
    return std::string(asked) + " moves the save (the one --save names, or the game's own) and " +
           "plays nothing: " + *flag + " has nothing to do there.";
  }
  RunPlan plan;
  plan.mode = o.exportSave ? Mode::ExportSave : Mode::ImportSave;
  return plan;
}

// What the headless bot has no use for: its games are offline, saved in memory and never drawn.
std::optional<std::string> BotRunsUnused(const Options& o) {
  if (auto flag = FirstGiven({{o.screenshot.has_value(), "--screenshot"},
                              {o.killAtFrame.has_value(), "--kill-at-frame"},
                              {!o.dumpAtFrames.empty(), "--dump-at-frame"},
                              {o.savePath.has_value(), "--save"}}))
    return flag;
  return NetworkFlag(o);
}

// Rules that hold whatever the run turns out to be.
std::optional<std::string> Contradiction(const Options& o) {
  // --tournament counts as asking for a level, since it opens one even without --level.
  if (o.scene && (o.level || o.allLevels || o.tournament))
    return "--scene opens a scene without a level; use --level or --scene, not both.";
  if (o.allLevels && !o.autoplay)
    return "--level all is for --autoplay; a window or a script opens one level.";
  if (o.runs && !o.autoplay)
    return "--runs counts the bot's runs; without --autoplay it does nothing.";
  if (o.screenshotAt && !o.screenshot)
    return "--at is the game time of a --screenshot; without one it does nothing.";
  if (o.autoplay && o.script)
    return "--autoplay and --script would both play the game; give one of them.";
  return std::nullopt;
}

std::variant<RunPlan, std::string> PlanWindow(const Options& o, RunPlan plan) {
  plan.mode = Mode::Window;
  plan.driver = o.script ? Driver::Script : o.autoplay ? Driver::Bot : Driver::Player;
  // A script keeps the plan as PlanRun filled it: the fixed seed unless --seed gave one, and an
  // opening of Nothing when no scene or level was asked for.
  if (plan.driver == Driver::Script) return plan;
  if (plan.driver == Driver::Bot && (o.runs || o.allLevels))
    return "In the window the bot plays one level once; --runs and --level all are for the "
           "headless bot (--headless --autoplay).";
  // Replaces the seed PlanRun set, so without --seed it becomes empty and the game starts at
  // random.
  plan.seed = o.seed;
  // A scene or level that was asked for opens directly, without the question about an unfinished
  // battle. With no options at all the player gets StartScene and that question.
  if (plan.opening != Opening::Nothing) return plan;
  // The player's window opens where a player's game does; the bot's plays the first level.
  plan.opening = plan.driver == Driver::Bot ? Opening::Level : Opening::StartScene;
  plan.offerResume = plan.driver == Driver::Player;
  return plan;
}

}  // namespace

bool MayOpenWindow(const Options& o) {
  // Lists the options whose modes never use a window. PlanRun applies this same test, so a caller
  // that asks here before looking for a display cannot disagree with the plan.
  return !o.help && !o.balance && !o.headless && !(o.autoplay && o.scene) && !o.exportSave &&
         !o.importSave;
}

std::variant<RunPlan, std::string> PlanRun(const Options& o, bool display) {
  RunPlan plan;
  // The default mode is Usage, so --help wins over every other option, even ones that contradict
  // each other.
  if (o.help) return plan;
  if (o.exportSave || o.importSave) return PlanTransfer(o);
  if (o.balance) {
    if (auto flag = PlayingFlag(o)) {
      return "--balance only turns the bot's lines into the page (--levels names their level "
             "set) and plays nothing: " +
             *flag + " has nothing to do there.";
    }
    plan.mode = Mode::Balance;
    return plan;
  }
  // Runs after the modes that play nothing, which have their own refusals, and before anything
  // below relies on its rules.
  if (auto contradiction = Contradiction(o)) return *contradiction;
  const bool window = display && MayOpenWindow(o);
  plan.stopSignals = !window;
  // The fixed seed is the default for all that follows; only PlanWindow takes it back, for the
  // player and the bot.
  plan.seed = o.seed.value_or(kReplaySeed);
  plan.picture = o.screenshot.has_value();
  // MayOpenWindow is false for this pair, so `window` is false here even with a display, and
  // stopSignals is set.
  if (o.autoplay && o.scene) {
    if (o.runs)
      return "--autoplay --scene lets the scene's own bot play it once; --runs is for "
             "the battle bot.";
    if (o.screenshot)
      return "The scene's own bot plays without drawing: --screenshot pictures a "
             "scene in the window or after a script.";
    plan.mode = Mode::SceneBot;
    plan.opening = Opening::Scene;
    return plan;
  }
  // With a window the bot passes this by and is planned in PlanWindow.
  if (o.autoplay && !window) {
    if (auto flag = BotRunsUnused(o)) {
      return "The headless bot plays fresh games offline, each from a save in memory, and draws "
             "none of them: " +
             *flag + " has nothing to do there.";
    }
    plan.mode = Mode::BotRuns;
    return plan;
  }
  // The order hides no option: Contradiction has already refused a scene together with a level or
  // a tournament.
  plan.opening = o.scene                   ? Opening::Scene
                 : o.level || o.tournament ? Opening::Level
                                           : Opening::Nothing;
  if (window) return PlanWindow(o, plan);
  // Tested before --screenshot: with both given the script drives the run, and `picture` still
  // asks for the shot.
  if (o.script) {
    plan.mode = Mode::Script;
    return plan;
  }
  plan.mode = o.screenshot ? Mode::Picture : Mode::Show;
  // Only Show and Picture fall back on a level. A bare --headless thus becomes Show, opening a
  // level with seed 1, while a script has returned above with Nothing.
  if (plan.opening == Opening::Nothing) plan.opening = Opening::Level;
  return plan;
}
