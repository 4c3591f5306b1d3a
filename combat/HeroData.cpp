/*
 * Loads statistics tables from a data file and looks up single entries in them. ReadHeroTables
 * takes the required names in turn and reads their columns through ReadColumn; problems are noted
 * on the file, reading goes on, and the whole list reaches `errors` at the end. The returned
 * tables may therefore be incomplete, and the caller has to look at `errors` before relying on
 * them.
 */
#include "combat/HeroData.h"

#include <algorithm>
#include <cmath>

#include "engine/DataFile.h"
#include "engine/Format.h"

namespace {

using engine::DataFile;

// A column of the table: present, long enough, every entry a finite number not below `least`
// (health above it).
std::vector<float> ReadColumn(DataFile& file, const std::string& path, std::size_t minEntries,
                              float least, bool strict) {
  std::vector<float> column = file.FloatArray(path);
  // An absent column leaves before the length check, so it is not reported here as too short.
  if (!file.Has(path)) return column;
  if (column.size() < minEntries)
    file.Reject(path, "at least " + std::to_string(minEntries) + " entries",
                std::to_string(column.size()));
  for (std::size_t i = 0; i < column.size(); ++i) {
    float v = column[i];
    // The finite test is needed because infinity would pass either comparison.
    bool fits = std::isfinite(v) && (strict ? v > least : v >= least);
    if (!fits)
      file.Reject(DataFile::Child(path, i),
                  strict ? "a number above " + std::to_string(static_cast<int>(least))
                         : "a number of " + std::to_string(static_cast<int>(least)) + " or more",
                  engine::FloatText(v));
  }
  return column;
}

}  // namespace

float HeroStats::At(const std::vector<float>& column, int index) {
  // Has to come first: an empty column would make the clamp's upper bound -1. With eleven entries,
  // index 14 reads entry 10 and -3 reads entry 0.
  if (column.empty()) return 0;
  return column[static_cast<std::size_t>(
      std::clamp(index, 0, static_cast<int>(column.size()) - 1))];
}

HeroTables ReadHeroTables(DataFile& file, const TableRules& rules, engine::Faults& errors) {
  HeroTables tables;
  auto min = static_cast<std::size_t>(rules.minEntries);
  for (std::string_view name : rules.names) {
    std::string at = DataFile::Child("", name);
    if (!file.Has(at)) {
      file.Reject(at, "a statistics table", "");
      continue;
    }
    HeroData data;
    data.Name = file.String(DataFile::Child(at, "Name"), name);
    data.Health = ReadColumn(file, DataFile::Child(at, "Health"), min, 0, true);
    data.AttackPower = ReadColumn(file, DataFile::Child(at, "AttackPower"), min, 0, false);
    // When skipped, Defence stays empty and At reads it as 0.
    if (rules.needDefence)
      data.Defence = ReadColumn(file, DataFile::Child(at, "Defence"), min, 0, false);
    tables.emplace(std::string(name), std::move(data));
  }
  errors.Add(file.AllErrors());
  return tables;
}
