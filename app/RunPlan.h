#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/Options.h"

// The random start of every run that must replay the same way when --seed gives none.
inline constexpr std::uint64_t kReplaySeed = 1;

// What one run of the program does, decided once from its options and whether a window can
// open; RunApp carries it out with one function per mode.
struct RunPlan {
  enum class Mode {
    Usage,       // --help
    Balance,     // --balance: the page from the bot's lines; nothing is played
    BotRuns,     // headless --autoplay: a fresh game per run, one JSON line each
    SceneBot,    // --autoplay --scene: the scene's own bot plays it, always headless
    Window,      // the player's, a script's or the bot's frames in a window
    Script,      // headless: a script drives the game
    Show,        // headless: a bot shows the scene (the battle's demo, the swap board's own)
    Picture,     // headless: the scene drawn at a game time
    ExportSave,  // --export-save: the save copied to a file; nothing is played
    ImportSave,  // --import-save: a file's values put in the save's place; nothing is played
  };
  enum class Driver { Player, Script, Bot };  // who plays in the window
  // What the run loads before its first frame; a script with nothing asked loads its own.
  enum class Opening { Nothing, StartScene, Scene, Level };

  Mode mode = Mode::Usage;
  Driver driver = Driver::Player;
  Opening opening = Opening::Nothing;
  bool picture = false;      // --screenshot: in the window at its time, headless after a script
  bool offerResume = false;  // asks about a battle a killed run left, as a relaunch does
  bool stopSignals = false;  // SIGINT and SIGTERM end the run after its frame (no window)
  // Scripts, the demo and the headless bot replay the same way every time; a player's window
  // and the bot in it take a random seed (nothing) unless --seed gives one.
  std::optional<std::uint64_t> seed = std::nullopt;

  bool operator==(const RunPlan&) const = default;
};

// The plan, or one sentence saying why these options would do nothing or contradict each other.
[[nodiscard]] std::variant<RunPlan, std::string> PlanRun(const Options& options, bool display);

// Asking whether there is a display starts the video system: only a run that could open a
// window asks.
bool MayOpenWindow(const Options& options);
