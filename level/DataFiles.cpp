/*
 * Turns the loaded levels and enemy tables into two JSON documents and writes them to a folder.
 * Both documents get an enemy's numbers from one lookup by name and grade, so they agree with each
 * other. Writing stops at the first file that fails, which can leave the level file in place
 * without the other.
 */
#include "level/DataFiles.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>

namespace DataFiles {

namespace {

using nlohmann::json;

// The enemy's statistics at its grade, read the way a battle reads them.
json Statistics(const GameData& data, const std::string& name, int grade) {
  json out = json::object();
  auto table = data.enemies.find(name);
  // An unknown name gives an empty object; merged into an entry, it adds nothing and the enemy is
  // still listed.
  if (table == data.enemies.end()) return out;
  out["Health"] = HeroStats::At(table->second.Health, grade);
  out["AttackPower"] = HeroStats::At(table->second.AttackPower, grade);
  return out;
}

bool WriteOne(const std::filesystem::path& file, const json& content, std::string& error) {
  std::ofstream out(file, std::ios::trunc);
  out << content.dump(1) << "\n";
  // Closing flushes the buffered text, so a write that fails only then is seen by the test below,
  // as is a failed open.
  out.close();
  if (out) return true;
  error = "cannot write " + file.string();
  return false;
}

}  // namespace

json DescribeLevels(const GameData& data) {
  json levels = json::array();
  for (const LevelData& level : data.levels.levels) {
    json enemies = json::array();
    for (size_t i = 0; i < level.EnemyNames.size(); ++i) {
      const std::string& name = level.EnemyNames[i];
      // With three names and two types, the third enemy gets grade 0. Missing waiting turns are
      // left out instead of defaulted.
      int grade = i < level.EnemyTypes.size() ? level.EnemyTypes[i] : 0;
      json enemy = {{"Name", name}, {"Type", grade}};
      if (i < level.EnemyWaitingTurns.size()) enemy["WaitingTurns"] = level.EnemyWaitingTurns[i];
      enemy.update(Statistics(data, name, grade));
      enemies.push_back(std::move(enemy));
    }
    levels.push_back({{"Index", level.Index},
                      {"Map", level.Map},
                      {"IsBoss", level.IsBoss},
                      {"HaveKey", level.HaveKey},
                      {"HaveBomb", level.HaveBomb},
                      {"HaveDialog", level.HaveDialog},
                      {"MaxTurns", level.MaxTurns},
                      {"Enemies", std::move(enemies)}});
  }
  return {{"levels", std::move(levels)}};
}

json DescribeEnemyTypes(const GameData& data) {
  // Which levels field each grade of each kind, in level order.
  std::map<std::string, std::map<int, std::vector<int>>, std::less<>> fielded;
  for (const LevelData& level : data.levels.levels)
    for (size_t i = 0; i < level.EnemyNames.size() && i < level.EnemyTypes.size(); ++i) {
      std::vector<int>& at = fielded[level.EnemyNames[i]][level.EnemyTypes[i]];
      // One level's enemies come one after another, so looking at the last entry is enough: two
      // Mages of grade 1 in level 7 add 7 once.
      if (at.empty() || at.back() != level.Index) at.push_back(level.Index);
    }
  json types = json::array();
  // Walking the fixed list of names sets the order of the output; a kind without a table is
  // skipped.
  for (std::string_view kind : Levels::EnemyNames) {
    std::string name(kind);
    auto table = data.enemies.find(name);
    if (table == data.enemies.end()) continue;
    json grades = json::array();
    // The longer list decides, so a grade given in only one of the two still gets an entry.
    const size_t count = std::max(table->second.Health.size(), table->second.AttackPower.size());
    for (size_t grade = 0; grade < count; ++grade) {
      json entry = {{"Type", grade}};
      entry.update(Statistics(data, name, static_cast<int>(grade)));
      auto kindLevels = fielded.find(name);
      // A grade that no level fields has no "Levels" key at all, not an empty list.
      if (kindLevels != fielded.end())
        if (auto g = kindLevels->second.find(static_cast<int>(grade));
            g != kindLevels->second.end())
          entry["Levels"] = g->second;
      grades.push_back(std::move(entry));
    }
    types.push_back({{"Name", name},
                     {"DisplayName", table->second.Name},
                     {"Kind", Levels::EnemyKind(name)},
                     {"Grades", std::move(grades)}});
  }
  return {{"types", std::move(types)}};
}

bool Write(const GameData& data, const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  return WriteOne(folder / kLevelData, DescribeLevels(data), error) &&
         WriteOne(folder / kTypeData, DescribeEnemyTypes(data), error);
}

}  // namespace DataFiles
