#include "app/BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

namespace BalanceReport {

namespace {

std::string Percent(int part, int whole) {
  if (whole == 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", 100.0 * part / whole);
  return text;
}

std::string Decimal(double value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string Enemies(const LevelData* level) {
  if (!level) return "?";
  std::string text;
  for (size_t i = 0; i < level->EnemyNames.size(); ++i) {
    if (i) text += ", ";
    text += level->EnemyNames[i];
    if (i < level->EnemyTypes.size()) text += " " + std::to_string(level->EnemyTypes[i]);
    if (i < level->EnemyWaitingTurns.size())
      text += " (" + std::to_string(level->EnemyWaitingTurns[i]) + ")";
  }
  return text;
}

std::string Extras(const LevelData* level) {
  if (!level) return "";
  std::string text;
  for (auto [on, name] : {std::pair{level->HaveKey, "keys"},
                          {level->HaveBomb, "bombs"},
                          {level->HaveDialog, "dialog"}})
    if (on) text += text.empty() ? name : std::string(", ") + name;
  return text;
}

std::string Share(double summed, int count) {
  return count ? Percent(static_cast<int>(100 * summed / count + 0.5), 100) : "-";
}

// Ten levels at a time, so the rise of the curve reads at a glance: the block's runs taken
// together, and its boss apart.
void WriteBlocks(std::ostream& out, const std::vector<LevelRow>& rows, const LevelSet& levels) {
  constexpr int kBlock = 10;
  struct Block {
    int runs = 0, wins = 0, levels = 0, alwaysWon = 0, neverWon = 0;
    double lowest = 0;
    const LevelRow* boss = nullptr;
  };
  std::map<int, Block> blocks;
  for (const LevelRow& row : rows) {
    Block& b = blocks[(row.level - 1) / kBlock];
    b.runs += row.runs;
    b.wins += row.wins;
    b.levels += 1;
    b.alwaysWon += row.wins == row.runs;
    b.neverWon += row.wins == 0;
    b.lowest += row.lowestShare;
    const LevelData* level = levels.Find(row.level);
    if (level && level->IsBoss) b.boss = &row;
  }
  out << "| levels | win rate | won on every seed | never won | lowest health | boss: win rate | "
         "boss: lowest health |\n"
      << "|---|---:|---:|---:|---:|---:|---:|\n";
  for (const auto& [index, b] : blocks) {
    out << "| " << index * kBlock + 1 << "-" << (index + 1) * kBlock << " | "
        << Percent(b.wins, b.runs) << " | " << b.alwaysWon << " of " << b.levels << " | "
        << b.neverWon << " | " << Share(b.lowest, b.wins) << " | "
        << (b.boss ? Percent(b.boss->wins, b.boss->runs) : "-") << " | "
        << (b.boss ? Share(b.boss->lowestShare, b.boss->wins) : "-") << " |\n";
  }
  out << "\n";
}

}  // namespace

std::vector<LevelRow> Collect(std::istream& lines, std::vector<std::string>& errors) {
  std::map<int, LevelRow> rows;
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("level") || !j["level"].is_number() ||
        !j.contains("won") || !j["won"].is_boolean()) {
      errors.push_back("line " + std::to_string(number) + " is not a run of the bot");
      continue;
    }
    LevelRow& row = rows[j["level"].get<int>()];
    row.level = j["level"].get<int>();
    row.runs += 1;
    row.seconds += j.value("seconds", 0.0);
    if (!j["won"].get<bool>()) continue;
    row.wins += 1;
    int stars = j.value("stars", 0);
    if (stars >= 1 && stars <= 3) row.stars[stars] += 1;
    row.moves += j.value("moves", 0);
    double max = j.value("heroMaxHealth", 0.0);
    if (max > 0) row.heroHealthShare += j.value("heroHealth", 0.0) / max;
    if (max > 0) row.lowestShare += j.value("heroLowestHealth", j.value("heroHealth", 0.0)) / max;
  }
  std::vector<LevelRow> out;
  for (auto& [level, row] : rows)
    out.push_back(row);
  return out;
}

void Write(std::ostream& out, const std::vector<LevelRow>& rows, const LevelSet& levels,
           const std::string& command) {
  int most = 0;
  for (const LevelRow& row : rows)
    most = std::max(most, row.runs);
  out << "# Balance of the levels\n\n"
      << "Generated; do not edit. Regenerate with:\n\n    " << command << "\n\n"
      << "The autoplay bot plays every level on a row of " << most
      << " seeds from a fresh save (no upgrades, no "
         "sword). *Win rate*: share of the seeds won. *Moves*: mean counted moves of the won "
         "battles, against the level's star budget. *1/2/3 stars*: share of the wins. *Health "
         "left*: the hero's mean health at the end of a win, as a share of its maximum; *lowest "
         "health*: the mean of the lowest it fell to during a won battle, which shows how close "
         "the fight came. Enemies are listed as name, grade and (moves per turn); *also* names the "
         "level's keys, time "
         "bombs and dialog.\n\n";
  WriteBlocks(out, rows, levels);
  out << "| level | enemies | also | budget | win rate | moves | 1 star | 2 stars | 3 stars | "
         "health left | lowest health |\n"
      << "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const LevelRow& row : rows) {
    const LevelData* level = levels.Find(row.level);
    std::string name = std::to_string(row.level);
    if (level && level->IsBoss) name += " (boss)";
    out << "| " << name << " | " << Enemies(level) << " | " << Extras(level) << " | "
        << (level ? std::to_string(level->MaxTurns) : "?") << " | " << Percent(row.wins, row.runs)
        << " | " << (row.wins ? Decimal(row.moves / row.wins, 1) : "-") << " | "
        << Percent(row.stars[1], row.wins) << " | " << Percent(row.stars[2], row.wins) << " | "
        << Percent(row.stars[3], row.wins) << " | " << Share(row.heroHealthShare, row.wins) << " | "
        << Share(row.lowestShare, row.wins) << " |\n";
  }
}

}  // namespace BalanceReport
