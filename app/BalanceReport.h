#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "level/LevelSet.h"

// The balance table of docs/balance.md, made from the autoplay bot's JSON lines.
namespace BalanceReport {

struct LevelRow {
  int level = 0;
  int runs = 0;
  int wins = 0;
  int stars[4] = {0, 0, 0, 0};  // wins by stars; [0] unused
  double moves = 0;             // summed over the wins
  double heroHealthShare = 0;   // summed over the wins: health left / maximum
  double lowestShare = 0;       // summed over the wins: lowest health during the battle / maximum
  double seconds = 0;           // summed over every run
};

// Reads one JSON object per line; lines that are not the bot's are reported in `errors`.
std::vector<LevelRow> Collect(std::istream& lines, std::vector<std::string>& errors);

// The whole page: the regenerating command, what the columns mean, a summary per ten levels and
// one row per level.
void Write(std::ostream& out, const std::vector<LevelRow>& rows, const LevelSet& levels,
           const std::string& command);

}  // namespace BalanceReport
