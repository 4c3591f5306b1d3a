#pragma once

#include <optional>
#include <string>
#include <vector>

// The latest game time a picture may be taken at, so that no run goes on for hours.
inline constexpr int kMaxPictureSeconds = 600;

// The command line of the hexfray program.
struct Options {
  bool headless = false;
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::optional<unsigned long long> seed;
  std::optional<std::string> savePath;
  std::optional<bool> online;  // --online / --offline override the real check
  std::optional<std::string> scene;
  std::optional<int> level;            // opens this level as the map would
  bool allLevels = false;              // --level all: every level of the set (autoplay)
  std::optional<int> runs;             // autoplay runs per level, seeds S, S+1, ... (1)
  std::optional<std::string> balance;  // the bot's JSON lines to summarise as the balance page
  bool tournament = false;             // ... in tournament mode
  std::optional<int> speed;            // sets "GameSpeed" as the settings panels do
  std::optional<std::string> levels;   // a level set file in place of the shipped one
  std::optional<std::string> screenshot;
  std::optional<double> screenshotAt;  // --at; nothing: the picture's own default time
  // A bot plays: the battle bot a level, headless or in the window; the swap board's own bot
  // a --scene Match3, headless.
  bool autoplay = false;
  // For tests of resuming: once frame N of a journaled battle has been saved the process kills
  // itself (SIGKILL); at each of dumpAtFrames it prints the dump, and ends after the last.
  std::optional<long> killAtFrame;
  std::vector<long> dumpAtFrames;
  // Copy the save to a file of its own for another device, or take one in its place.
  std::optional<std::string> exportSave;
  std::optional<std::string> importSave;
  bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error` to one sentence. Which
// arguments go together is the run plan's to say (app/RunPlan.h).
[[nodiscard]] std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                                  std::string& error);
std::string UsageText();
