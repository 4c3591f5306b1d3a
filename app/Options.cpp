/*
 * Turns the command line into an Options value in one pass from left to right, and holds the help
 * text. Each option either sets a flag or takes the argument after it as its value; numbers go
 * through the small parsers above ParseOptions, which accept a text only as a whole. The first bad
 * argument ends the parse with one sentence in `error`. Only single values are judged here, not
 * whether the options fit together.
 */
#include "app/Options.h"

#include <charconv>

#include "app/Harness.h"
#include "engine/Format.h"
#include "level/GameSpeed.h"

namespace {

bool ParseNumber(const std::string& s, unsigned long long& out) {
  // from_chars stops at the first character it cannot use, so the end pointer must be checked as
  // well: "12x" converts 12 but leaves the x and is refused. Empty text, a leading space, a sign
  // and a number too large for the type fail too.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The same whole-text rule for an int, which may carry a minus sign: "-3" passes. The range is
// left to the caller, and run counts, speeds and frame numbers are read through it as well as
// levels.
bool ParseLevel(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSeconds(const std::string& s, std::optional<double>& out) {
  double seconds = 0;
  // The range is written as a negated "inside" test because a NaN fails both comparisons and is
  // refused that way; "seconds < 0 || seconds > max" would let it pass.
  if (!engine::ParseReal(s, seconds) || !(seconds >= 0 && seconds <= kMaxPictureSeconds)) {
    return false;
  }
  // Written only on success, so a refused text leaves the caller's option as it was.
  out = seconds;
  return true;
}

}  // namespace

// A repeated option overwrites its earlier value, so "--offline --online" ends online;
// --dump-at-frame is the exception and collects its values. On failure the half-filled Options is
// dropped, and the caller gets nothing but `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the option's value and moves `i` onto it, so the loop goes on behind it. The next
    // argument is taken whatever it looks like, which is what lets "-" through for --script. A
    // null result means `error` is already set and the caller only has to return.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what + ".";
        return nullptr;
      }
      // `a` is bound to the option's own element, not to the index, so messages written after this
      // step still name the option and not its value.
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offline") {
      // A flag that is absent leaves `online` empty, which is a third state beside true and false.
      o.online = false;
    } else if (a == "--online") {
      o.online = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--help" || a == "-h") {
      // The parse goes on after --help, so a bad argument behind it is still an error.
      o.help = true;
    } else if (a == "--script") {
      auto v = value("a file name or -");
      if (!v) return std::nullopt;
      o.script = *v;
    } else if (a == "--save") {
      auto v = value("a file name");
      if (!v) return std::nullopt;
      // An empty name would silently fall back on the player's own save.
      if (v->empty()) {
        error = "--save needs a file name, not an empty one.";
        return std::nullopt;
      }
      o.savePath = *v;
    } else if (a == "--export-save" || a == "--import-save") {
      // Both options share one branch because they take the same kind of value; `a` supplies the
      // name for the message and picks the field.
      auto v = value("a file name");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = a + " needs a file name, not an empty one.";
        return std::nullopt;
      }
      (a == "--export-save" ? o.exportSave : o.importSave) = *v;
    } else if (a == "--scene") {
      auto v = value("a scene name or build index");
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--runs") {
      auto v = value("a number of runs");
      if (!v) return std::nullopt;
      int runs = 0;
      // The second test catches what parses but makes no sense as a count: "0" and "-2" are
      // numbers, yet give no run.
      if (!ParseLevel(*v, runs) || runs < 1) {
        error = "--runs needs a number of runs from 1 up, not \"" + *v + "\".";
        return std::nullopt;
      }
      o.runs = runs;
    } else if (a == "--balance") {
      auto v = value("a file of the bot's JSON lines");
      if (!v) return std::nullopt;
      o.balance = *v;
    } else if (a == "--level") {
      auto v = value("a level number or all");
      if (!v) return std::nullopt;
      // The word is tested before the number parse, which would refuse it. It sets a flag of its
      // own and leaves `level` alone.
      if (*v == "all") {
        o.allLevels = true;
        continue;
      }
      int n = 0;
      if (!ParseLevel(*v, n)) {
        error = "--level needs a level number, not \"" + *v + "\".";
        return std::nullopt;
      }
      o.level = n;
    } else if (a == "--speed") {
      auto v = value("a game speed");
      if (!v) return std::nullopt;
      int n = 0;
      // The parse must come first: on a failure `n` may still be 0, and IsChoice would judge a
      // number nobody typed.
      if (!ParseLevel(*v, n) || !GameSpeed::IsChoice(n)) {
        error = "--speed needs 1, 2 or 4, not \"" + *v + "\".";
        return std::nullopt;
      }
      o.speed = n;
    } else if (a == "--tournament") {
      o.tournament = true;
    } else if (a == "--levels") {
      auto v = value("a level set file");
      if (!v) return std::nullopt;
      o.levels = *v;
    } else if (a == "--screenshot") {
      auto v = value("a PNG file name");
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--seed") {
      auto v = value("a whole number");
      if (!v) return std::nullopt;
      // Read as unsigned long long, so 0 is a seed like any other; that none was given shows in
      // the empty optional, not in a special number.
      unsigned long long n = 0;
      if (!ParseNumber(*v, n)) {
        error = "--seed needs a whole number, not \"" + *v + "\".";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--kill-at-frame" || a == "--dump-at-frame") {
      auto v = value("a battle frame number");
      if (!v) return std::nullopt;
      int n = 0;
      // Frame 0 is the scene's build, before the battle's first saved frame.
      if (!ParseLevel(*v, n) || n < 1) {
        error = a + " needs a battle frame number from 1 up, not \"" + *v + "\".";
        return std::nullopt;
      }
      // The kill keeps one frame, the last one given. The dump frames are appended in the order
      // they were typed, neither sorted nor rid of duplicates.
      if (a == "--kill-at-frame")
        o.killAtFrame = n;
      else
        o.dumpAtFrames.push_back(n);
    } else if (a == "--at") {
      auto v = value("a number of seconds");
      if (!v) return std::nullopt;
      // The message below takes its upper bound from the constant ParseSeconds checks against, so
      // the two cannot drift apart.
      if (!ParseSeconds(*v, o.screenshotAt)) {
        error = "--at needs a number of seconds from 0 to " + std::to_string(kMaxPictureSeconds) +
                ", not \"" + *v + "\".";
        return std::nullopt;
      }
    } else {
      // There are no positional arguments: a bare file name ends up here like a misspelt option.
      error = "Unknown argument \"" + a + "\"; try --help.";
      return std::nullopt;
    }
  }
  return o;
}

// The bounds near the end are joined in from constants, so the help follows when one changes; the
// picture limit is the one ParseSeconds enforces. The speeds, the number of shipped levels, the
// default for --at and the exit codes are plain text and must be edited by hand together with the
// code they describe.
std::string UsageText() {
  return "usage: hexfray [--level N [--tournament]] [--levels FILE] [--scene NAME|INDEX]\n"
         "               [--seed N] [--save FILE] [--offline|--online] [--speed 1|2|4]\n"
         "               [--headless] [--script FILE|-] [--screenshot FILE.png --at SECONDS]\n"
         "       hexfray [--headless] --autoplay [--level N|all [--tournament]] [--seed S]\n"
         "               [--runs K] [--levels FILE] [--speed 1|2|4]\n"
         "       hexfray --balance RUNS.jsonl [--levels FILE]\n"
         "       hexfray --export-save FILE|--import-save FILE [--save FILE]\n"
         "With a display the game opens a window at the start scene, which leads to the menu and\n"
         "its map; without one (or with --headless) the bot plays a demo battle and prints what\n"
         "happens. --script drives a scene line by line, headless when there is no display; its\n"
         "verdict is the exit code.\n"
         "--level opens a level (1 unless another is asked for), --tournament in tournament\n"
         "mode; --levels plays the levels of FILE instead of the shipped 120; --scene opens a\n"
         "scene without a level.\n"
         "--screenshot writes the picture once the game's steps have covered --at SECONDS\n"
         "(1 unless given), the battle's pause or not, as a script's wait counts them; after a\n"
         "script that went past that moment, at its end.\n"
         "--speed sets the game speed as the settings panels do (kept in the save): a battle\n"
         "runs 1, 2 or 4 game steps per shown frame; a tournament always runs at 1.\n"
         "--autoplay: the bot plays through the pointer, as a finger would. Headless it plays\n"
         "every asked level K times (seeds S, S+1, ...) as fast as it can, from a save of its own\n"
         "in memory, and prints one JSON line per run: level, seed, won, stars, moves, game\n"
         "seconds, hero health left (and tournament, in one). In the window it plays the one\n"
         "level at the window's pace.\n"
         "--balance turns such lines into the balance table (docs/balance.md).\n"
         "--export-save writes the save (its values, not a battle in progress) to FILE for\n"
         "another device; --import-save checks FILE as a save is checked when it opens and puts\n"
         "its values in the save's place, keeping the save it replaces beside it. Neither plays.\n"
         "--autoplay --scene Match3 plays the swap board to the end without a window.\n"
         "A battle that was neither finished nor left is offered again at the next start (in a\n"
         "script: resume). For tests of that, --kill-at-frame N kills the game (SIGKILL) once\n"
         "frame N of a battle is saved; --dump-at-frame N (again for more frames) prints the\n"
         "dump at frame N and ends after the last one.\n"
         "Arguments that would do nothing together (--autoplay with --script, --balance with\n"
         "anything but --levels, ...) are refused with a sentence that says why.\n"
         "Bounds: --at 0 to " +
         std::to_string(kMaxPictureSeconds) + " s; in a script, wait 0 to " +
         std::to_string(Harness::kMaxWaitSeconds) + " s and frames 0 to " +
         std::to_string(Harness::kMaxFrames) +
         "; pointer paths stay on the screen.\n"
         "Exit codes: 0 done, 1 an expect failed, 2 bad arguments, script, picture or save path,\n"
         "3 the last changes could not be saved, 70 an internal fault.\n";
}
