#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <vector>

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
