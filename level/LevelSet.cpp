/*
 * Reads a level set from a data file and checks each level against the known fields, the allowed
 * ranges and the enemies' statistics tables. ReadLevelSet takes the entries one by one: ReadLevel
 * fills a LevelData while the Check functions reject bad values on the entry's DataFile, and only
 * an entry without faults joins the set. Reading goes on after a fault, so the returned set may be
 * partial and the caller must look at `errors` before using it. The set is sorted last, because
 * LevelSet::Find searches it by halves.
 */
#include "level/LevelSet.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/DataFile.h"

namespace {

using engine::DataFile;

// A field read in ReadLevel must be listed here too, or CheckFieldNames refuses every level that
// has it.
constexpr std::array<std::string_view, 10> kFields = {
    "Index",  "Map",      "HaveKey",    "HaveBomb",   "HaveDialog",
    "IsBoss", "MaxTurns", "EnemyNames", "EnemyTypes", "EnemyWaitingTurns"};

// Three names a, b and c give "a, b or c"; a single name stands alone.
template <std::size_t N>
std::string OneOf(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i)
    out += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
  return out;
}

// "1 to 120"
std::string LevelRange() {
  return std::to_string(Levels::kFirst) + " to " + std::to_string(Levels::kLast);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// "level 7" when the entry's Index is a level number, else its place in the list.
std::string LevelLabel(const DataFile& file, std::size_t entry) {
  std::string at = DataFile::Child("/levels", entry);
  // Index is tried on a section of its own, so a bad one only changes the label here; the fault is
  // reported when ReadLevel reads the entry. A missing Index reads as 0, which is no level number.
  DataFile probe = file.Section(at, "");
  int index = probe.Int("Index", 0);
  if (probe.Ok() && index >= Levels::kFirst && index <= Levels::kLast)
    return "level " + std::to_string(index);
  return "the level at " + at;
}

// Without this a misspelt "HaveKeys" would pass unseen and HaveKey would quietly stay false.
void CheckFieldNames(DataFile& f) {
  for (const std::string& name : f.Members(""))
    if (std::find(kFields.begin(), kFields.end(), name) == kFields.end())
      f.Reject(DataFile::Child("", name), "a level field (" + OneOf(kFields) + ")",
               "an unknown field");
}

// A per-enemy array needs an entry for every enemy; longer ones are fine.
void CheckPerEnemy(DataFile& f, std::string_view path, const std::vector<int>& values,
                   std::size_t count) {
  if (f.Has(path) && values.size() < count)
    f.Reject(path, "at least " + std::to_string(count) + " entries, one per enemy of EnemyNames",
             std::to_string(values.size()));
}

// A grade is an index into the statistics table of the enemy at the same position. Only positions
// with both a name and a grade are compared; CheckPerEnemy reports missing grades.
void CheckGrades(DataFile& f, const LevelData& level, const HeroTables& enemies) {
  std::size_t n = std::min(level.EnemyNames.size(), level.EnemyTypes.size());
  for (std::size_t i = 0; i < n; ++i) {
    int grade = level.EnemyTypes[i];
    std::string at = DataFile::Child("/EnemyTypes", i);
    // Tested before the cast below, which would turn -1 into a huge row number.
    if (grade < 0) {
      f.Reject(at, "a grade of 0 or more", std::to_string(grade));
      continue;
    }
    auto table = enemies.find(level.EnemyNames[i]);
    if (table == enemies.end()) continue;  // an unknown name is reported on its own
    // The grade must exist in both columns, so the shorter one decides: 5 Health and 4 AttackPower
    // entries allow grades 0 to 3.
    std::size_t rows = std::min(table->second.Health.size(), table->second.AttackPower.size());
    if (static_cast<std::size_t>(grade) >= rows)
      f.Reject(at,
               "a grade with an entry in the " + table->first + " table (0 to " +
                   std::to_string(static_cast<int>(rows) - 1) + ")",
               std::to_string(grade));
  }
}

// Entries beyond the last enemy name are not looked at.
void CheckWaitingTurns(DataFile& f, const LevelData& level) {
  std::size_t n = std::min(level.EnemyNames.size(), level.EnemyWaitingTurns.size());
  for (std::size_t i = 0; i < n; ++i)
    if (level.EnemyWaitingTurns[i] < 1)
      f.Reject(DataFile::Child("/EnemyWaitingTurns", i), "at least 1 move",
               std::to_string(level.EnemyWaitingTurns[i]));
}

// Runs to the end whatever it finds, so the level returned is usable only if `f` is still Ok. The
// range checks apply to fields that are present, so an absent one is not also blamed for its
// value. The four flags may be left out and are then false.
LevelData ReadLevel(DataFile& f, const HeroTables& enemies) {
  CheckFieldNames(f);
  LevelData level;
  level.Index = f.Int("Index");
  if (f.Has("Index") && (level.Index < Levels::kFirst || level.Index > Levels::kLast))
    f.Reject("Index", "a level number from " + LevelRange(), std::to_string(level.Index));
  level.Map = f.String("Map");
  if (f.Has("Map") && !Levels::IsMap(level.Map))
    f.Reject("Map", OneOf(Levels::Maps), Quoted(level.Map));
  level.HaveKey = f.Bool("HaveKey", false);
  level.HaveBomb = f.Bool("HaveBomb", false);
  level.HaveDialog = f.Bool("HaveDialog", false);
  level.IsBoss = f.Bool("IsBoss", false);
  level.MaxTurns = f.Int("MaxTurns");
  if (f.Has("MaxTurns") && level.MaxTurns < 1)
    f.Reject("MaxTurns", "a move budget of 1 or more", std::to_string(level.MaxTurns));

  level.EnemyNames = f.StringArray("EnemyNames");
  if (f.Has("EnemyNames") && level.EnemyNames.empty())
    f.Reject("EnemyNames", "at least one enemy", "an empty list");
  for (std::size_t i = 0; i < level.EnemyNames.size(); ++i)
    if (Levels::EnemyKind(level.EnemyNames[i]) < 0)
      f.Reject(DataFile::Child("/EnemyNames", i), OneOf(Levels::EnemyNames),
               Quoted(level.EnemyNames[i]));
  level.EnemyTypes = f.IntArray("EnemyTypes");
  level.EnemyWaitingTurns = f.IntArray("EnemyWaitingTurns");
  CheckPerEnemy(f, "EnemyTypes", level.EnemyTypes, level.EnemyNames.size());
  CheckPerEnemy(f, "EnemyWaitingTurns", level.EnemyWaitingTurns, level.EnemyNames.size());
  CheckGrades(f, level, enemies);
  CheckWaitingTurns(f, level);
  return level;
}

}  // namespace

// lower_bound stops at the first Index not below the wanted one, so it must still be compared:
// with levels 3 and 5, a search for 4 lands on 5 and gives null. The pointer is into `levels` and
// holds only while the vector is unchanged.
const LevelData* LevelSet::Find(int index) const {
  auto it = std::lower_bound(levels.begin(), levels.end(), index,
                             [](const LevelData& l, int i) { return l.Index < i; });
  return it != levels.end() && it->Index == index ? &*it : nullptr;
}

LevelSet ReadLevelSet(DataFile& file, const HeroTables& enemies, engine::Faults& errors) {
  LevelSet set;
  set.source = file.Name();
  std::size_t count = file.Size("levels");
  if (file.Ok() && count == 0) file.Reject("levels", "at least one level", "an empty list");
  errors.Add(file.AllErrors());
  std::map<int, std::string> firstAt;  // Index -> the entry that used it first
  for (std::size_t i = 0; i < count; ++i) {
    std::string at = DataFile::Child("/levels", i);
    // Once the error list is full the label is not worked out, and the remaining faults are only
    // counted.
    DataFile entry = errors.Full() ? file.Section(at, file.Name())
                                   : file.Section(at, file.Name() + ": " + LevelLabel(file, i));
    if (errors.Full()) entry.CountFaultsOnly();
    LevelData level = ReadLevel(entry, enemies);
    // Only a level without faults claims its number, so a broken entry cannot make a later good
    // one a duplicate. On a clash the first entry stays and the later one is rejected.
    if (entry.Ok()) {
      auto [it, fresh] = firstAt.emplace(level.Index, at);
      if (!fresh)
        entry.Reject("Index", "a level number no other level of the set uses",
                     std::to_string(level.Index) + ", as the level at " + it->second + " does");
    }
    // Must follow the duplicate check, whose rejection both belongs in the report and keeps the
    // level out of the set.
    errors.Add(entry.AllErrors());
    if (entry.Ok()) set.levels.push_back(std::move(level));
  }
  std::sort(set.levels.begin(), set.levels.end(),
            [](const LevelData& a, const LevelData& b) { return a.Index < b.Index; });
  return set;
}

// Needs the set sorted, as Find does. A level that ReadLevelSet dropped for its faults counts as
// missing here too.
void CheckCompleteSet(const LevelSet& set, engine::Faults& errors) {
  for (int index = Levels::kFirst; index <= Levels::kLast; ++index)
    if (!set.Find(index))
      errors.Add(set.source + ": level " + std::to_string(index) +
                 ": /levels: expected every level from " + LevelRange() +
                 ", but this one is missing");
}
