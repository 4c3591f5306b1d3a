#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataFile;
class Faults;
}  // namespace engine

// A statistics table: the hero's by upgrade level, an enemy kind's by grade.
struct HeroData {
  std::string Name;  // display name only
  std::vector<float> Health;
  std::vector<float> AttackPower;
  std::vector<float> Defence;  // unused for enemies
};

// Tables by the name they are filed under ("Hero", "Female", "Soldier", ...).
using HeroTables = std::map<std::string, HeroData, std::less<>>;

namespace HeroStats {

// Upgrade levels 0 to 10 need eleven entries in every column of a hero's table.
inline constexpr int kUpgradeLevels = 11;

// The entry at `index`, held inside the table, so a stored level from a damaged save or a
// grade past the table's end reads its nearest entry; an empty column reads 0.
float At(const std::vector<float>& column, int index);

}  // namespace HeroStats

// Reads one table per required name from a file {"<name>": {"Name", "Health", ...}, ...}.
// Every column needs at least `minEntries` entries; enemies' tables need no Defence.
struct TableRules {
  std::vector<std::string_view> names;
  int minEntries = 1;
  bool needDefence = true;
};
HeroTables ReadHeroTables(engine::DataFile& file, const TableRules& rules, engine::Faults& errors);
