#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "level/GameData.h"

// `hexfray --headless --autoplay`: the bot plays levels and prints one JSON line per run.
struct AutoplayPlan {
  std::vector<int> levels;                        // empty: every level of the set
  std::uint64_t seed = 1;                         // the first run's seed; run k plays seed + k
  int runs = 1;                                   // runs per level
  int speed = 1;                                  // "GameSpeed" of every run
  bool tournament = false;                        // every run in tournament mode
  std::optional<std::filesystem::path> levelSet;  // instead of the shipped levels
};

// Exit code: 0 when every run was played, 2 when the data or a level cannot be had.
int RunAutoplay(const AutoplayPlan& plan, std::ostream& out, std::ostream& err);

// One of those runs: a fresh game set up as the player's is, with a save of its own that lives
// in memory only, so the bot never touches the player's progress. Its notices are the set-up's,
// the same for every run; `watch`, when given, sees the game before the battle is played.
Bot::Result PlayAutoplayRun(const GameData& data, const AutoplayPlan& plan, int level,
                            std::uint64_t seed, std::vector<std::string>& notices,
                            std::string& error,
                            const std::function<void(engine::Engine&)>& watch = {});
