/*
 * Checks how a parsed command line and the presence of a display become a RunPlan, or a refusal
 * with its reason. Rows of arguments go through Parsed into PlanRun, which hands back a variant:
 * the first test wants the plan in it, the second the text. The display is passed in as a plain
 * flag, so a row gives the same answer on a desktop and on a build machine. The last test asks
 * MayOpenWindow the earlier question, whether looking for a display is worth it, from the options
 * alone.
 */
#include "app/RunPlan.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by the test framework beside RunPlan, in the global namespace.
static void PrintTo(const RunPlan& p, std::ostream* os) {
  *os << "mode " << static_cast<int>(p.mode) << ", driver " << static_cast<int>(p.driver)
      << ", opening " << static_cast<int>(p.opening) << ", picture " << p.picture << ", resume "
      << p.offerResume << ", stop signals " << p.stopSignals << ", seed "
      << (p.seed ? std::to_string(*p.seed) : "random");
}

namespace {

using Mode = RunPlan::Mode;
using Driver = RunPlan::Driver;
using Opening = RunPlan::Opening;

// A parse error is reported here with the parser's own text, but the check does not end the test:
// the caller goes on with default Options, so a second failure after this one may be mere fallout.
// The rows of all three tests must therefore parse; what the second test wants refused has to be
// refused by PlanRun, not by the parser.
Options Parsed(const std::vector<std::string>& args) {
  std::string error;
  std::optional<Options> options = ParseOptions(args, error);
  EXPECT_TRUE(options) << error;
  return options.value_or(Options());
}

// Named so that a row reads as a situation; the value goes to PlanRun unchanged.
constexpr bool kDisplay = true, kNoDisplay = false;

// Fields a row leaves out keep RunPlan's defaults and are compared too, so a plan that sets
// something extra fails as surely as one that lacks something. A new field in RunPlan may need
// adding to many rows.
TEST(RunPlanTest, EachRunIsPlannedOnceFromItsArgumentsAndTheDisplay) {
  struct Case {
    std::vector<std::string> args;
    bool display;
    RunPlan plan;
  };
  // The plan with a display and no arguments. The seed is empty, so the battle differs from run to
  // run, and an unfinished battle may be offered. Adding --seed 7 changes the seed and nothing
  // else.
  const RunPlan player{.mode = Mode::Window,
                       .opening = Opening::StartScene,
                       .offerResume = true,
                       .seed = std::nullopt};
  // Without a window a run that plays takes the fixed kReplaySeed unless --seed names another, and
  // has stopSignals set. --headless must give this very plan even when a display is there.
  const RunPlan demo{
      .mode = Mode::Show, .opening = Opening::Level, .stopSignals = true, .seed = kReplaySeed};
  // The same arguments often appear with and without a display, because the mode depends on both:
  // --screenshot stays in Mode::Window with one and becomes Mode::Picture without. In a window the
  // driver tells who plays; in the headless rows the mode alone does, so the driver stays at its
  // default even for --autoplay. The last row shows --help winning over everything beside it,
  // leaving a default plan.
  const Case cases[] = {
      // The play command of a new player and of the CI, which must replay the same demo.
      {{}, kDisplay, player},
      {{}, kNoDisplay, demo},
      {{"--headless"}, kDisplay, demo},
      {{"--seed", "7"},
       kDisplay,
       {.mode = Mode::Window, .opening = Opening::StartScene, .offerResume = true, .seed = 7}},
      {{"--seed", "7"},
       kNoDisplay,
       {.mode = Mode::Show, .opening = Opening::Level, .stopSignals = true, .seed = 7}},
      {{"--level", "3"}, kDisplay, {.mode = Mode::Window, .opening = Opening::Level}},
      // A tournament is a level's; asked alone, it is the first level's.
      {{"--tournament"}, kDisplay, {.mode = Mode::Window, .opening = Opening::Level}},
      {{"--scene", "Match3"},
       kNoDisplay,
       {.mode = Mode::Show, .opening = Opening::Scene, .stopSignals = true, .seed = kReplaySeed}},
      {{"--script", "-"},
       kDisplay,
       {.mode = Mode::Window, .driver = Driver::Script, .seed = kReplaySeed}},
      {{"--script", "-"},
       kNoDisplay,
       {.mode = Mode::Script, .stopSignals = true, .seed = kReplaySeed}},
      {{"--script", "-", "--level", "2", "--screenshot", "a.png"},
       kNoDisplay,
       {.mode = Mode::Script,
        .opening = Opening::Level,
        .picture = true,
        .stopSignals = true,
        .seed = kReplaySeed}},
      {{"--screenshot", "a.png"},
       kDisplay,
       {.mode = Mode::Window,
        .opening = Opening::StartScene,
        .picture = true,
        .offerResume = true}},
      {{"--screenshot", "a.png"},
       kNoDisplay,
       {.mode = Mode::Picture,
        .opening = Opening::Level,
        .picture = true,
        .stopSignals = true,
        .seed = kReplaySeed}},
      {{"--autoplay", "--tournament"},
       kDisplay,
       {.mode = Mode::Window, .driver = Driver::Bot, .opening = Opening::Level}},
      {{"--autoplay", "--level", "all", "--tournament", "--runs", "3"},
       kNoDisplay,
       {.mode = Mode::BotRuns, .stopSignals = true, .seed = kReplaySeed}},
      // The swap board's bot plays headless even where a window could open.
      {{"--autoplay", "--scene", "Match3"},
       kDisplay,
       {.mode = Mode::SceneBot,
        .opening = Opening::Scene,
        .stopSignals = true,
        .seed = kReplaySeed}},
      {{"--balance", "runs.jsonl", "--levels", "set.json"}, kNoDisplay, {.mode = Mode::Balance}},
      // Moving a save plays nothing, display or none, and takes the save --save names.
      {{"--export-save", "out.db", "--save", "s.db"}, kDisplay, {.mode = Mode::ExportSave}},
      {{"--import-save", "in.db"}, kNoDisplay, {.mode = Mode::ImportSave}},
      {{"--help", "--balance", "runs.jsonl", "--autoplay", "--script", "-"}, kNoDisplay, {}},
  };
  for (const Case& c : cases) {
    std::string args;
    for (auto& a : c.args)
      args += a + " ";
    // The display belongs in the label, as rows with equal arguments differ in nothing else. With
    // no arguments the label is just "(display)" or "(no display)".
    SCOPED_TRACE(args + (c.display ? "(display)" : "(no display)"));
    const auto planned = PlanRun(Parsed(c.args), c.display);
    // Must come before the std::get below, which throws when the variant holds the other type. The
    // refusal is read for the message only once the check has failed, when the text is what the
    // variant holds.
    ASSERT_TRUE(std::holds_alternative<RunPlan>(planned)) << std::get<std::string>(planned);
    EXPECT_EQ(std::get<RunPlan>(planned), c.plan);
  }
}

// What a run would drop without a word, or could not do at all, is refused with its reason.
TEST(RunPlanTest, ArgumentsThatWouldDoNothingAreRefusedWithTheirReason) {
  // The reason may be a fragment of the message. One row for each wording gives it at length, and
  // its neighbours just the part that names their own option.
  struct Case {
    std::vector<std::string> args;
    bool display;
    std::string reason;
  };
  // A refusal can hang on the display: --autoplay --level all is turned down here with one, while
  // the test above accepts it without, as headless bot runs.
  const Case cases[] = {
      {{"--autoplay", "--screenshot", "a.png"},
       kNoDisplay,
       "The headless bot plays fresh games offline, each from a save in memory, and draws none "
       "of them: --screenshot has nothing to do there."},
      {{"--autoplay", "--save", "s.db"}, kNoDisplay, "--save has nothing to do there."},
      {{"--autoplay", "--online"}, kNoDisplay, "--online has nothing to do there."},
      {{"--autoplay", "--kill-at-frame", "5"}, kNoDisplay, "--kill-at-frame has nothing to do"},
      {{"--autoplay", "--script", "-"},
       kDisplay,
       "--autoplay and --script would both play the game; give one of them."},
      {{"--autoplay", "--level", "all"},
       kDisplay,
       "In the window the bot plays one level once; --runs and --level all are for the headless "
       "bot (--headless --autoplay)."},
      {{"--autoplay", "--runs", "2"}, kDisplay, "In the window the bot plays one level once"},
      {{"--autoplay", "--scene", "Match3", "--runs", "2"},
       kDisplay,
       "--autoplay --scene lets the scene's own bot play it once; --runs is for the battle bot."},
      {{"--autoplay", "--scene", "Match3", "--screenshot", "a.png"},
       kNoDisplay,
       "The scene's own bot plays without drawing"},
      {{"--balance", "runs.jsonl", "--seed", "3"},
       kNoDisplay,
       "--balance only turns the bot's lines into the page (--levels names their level set) and "
       "plays nothing: --seed has nothing to do there."},
      {{"--balance", "runs.jsonl", "--offline"}, kNoDisplay, "--offline has nothing to do there"},
      {{"--balance", "runs.jsonl", "--level", "all"}, kNoDisplay, "--level all has nothing"},
      {{"--runs", "3"},
       kNoDisplay,
       "--runs counts the bot's runs; without --autoplay it does nothing."},
      {{"--at", "2"},
       kDisplay,
       "--at is the game time of a --screenshot; without one it does nothing."},
      {{"--level", "all"},
       kNoDisplay,
       "--level all is for --autoplay; a window or a script opens one level."},
      {{"--scene", "Cave", "--tournament"}, kNoDisplay, "use --level or --scene, not both."},
      {{"--autoplay", "--scene", "Match3", "--level", "all"},
       kNoDisplay,
       "use --level or --scene, not both."},
      {{"--export-save", "out.db", "--import-save", "in.db"},
       kNoDisplay,
       "--export-save and --import-save would both move the save; give one of them."},
      {{"--import-save", "in.db", "--level", "3"},
       kDisplay,
       "--import-save moves the save (the one --save names, or the game's own) and plays "
       "nothing: --level has nothing to do there."},
      {{"--export-save", "out.db", "--levels", "set.json"}, kNoDisplay, "--levels has nothing"},
      {{"--balance", "runs.jsonl", "--export-save", "out.db"}, kNoDisplay, "--balance has nothing"},
  };
  for (const Case& c : cases) {
    std::string args;
    for (auto& a : c.args)
      args += a + " ";
    SCOPED_TRACE(args);
    const auto planned = PlanRun(Parsed(c.args), c.display);
    // Stops the test when a plan came back, since the text read next would not exist; the message
    // then prints the plan that was wrongly accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(planned))
        << testing::PrintToString(std::get<RunPlan>(planned));
    // Searches for the reason anywhere in the message, so "--save has nothing to do there."
    // matches the end of the longer sentence about the headless bot.
    EXPECT_NE(std::get<std::string>(planned).find(c.reason), std::string::npos)
        << std::get<std::string>(planned);
  }
}

// Asking for a display starts the video system: a run that cannot open a window never asks.
TEST(RunPlanTest, OnlyARunThatCouldOpenAWindowAsksForADisplay) {
  // The flag is the expected answer. True means a window is possible, not that one will open: no
  // arguments give true here, yet PlanRun still plans a headless demo if no display is found. The
  // scene's own bot gives false, in line with its headless plan above.
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{}, true},
      {{"--autoplay"}, true},
      {{"--script", "-"}, true},
      {{"--headless"}, false},
      {{"--help"}, false},
      {{"--balance", "runs.jsonl"}, false},
      {{"--autoplay", "--scene", "Match3"}, false},
      {{"--export-save", "out.db"}, false},
  };
  // The first row has no arguments, so args[0] must not be read for it.
  for (const auto& [args, asks] : cases)
    EXPECT_EQ(MayOpenWindow(Parsed(args)), asks) << (args.empty() ? "" : args[0]);
}

}  // namespace
