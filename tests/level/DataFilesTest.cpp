/*
 * Checks the JSON tables that DataFiles derives from game data and writes to a folder. One table
 * lists levels with the statistics of their enemies, the other lists enemy kinds with their grades
 * and the levels that use each grade. Both are built from the same small hand-made data, so the
 * expected numbers can be read off it.
 */
#include "level/DataFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/TestTemp.h"

namespace {

using nlohmann::json;

// MaxTurns is derived from the index, so each level has its own value to look for: level 2 gets
// 12.
LevelData Level(int index, std::string map, std::vector<std::string> names, std::vector<int> types,
                std::vector<int> waits) {
  LevelData level;
  level.Index = index;
  level.Map = std::move(map);
  level.MaxTurns = 10 + index;
  level.EnemyNames = std::move(names);
  level.EnemyTypes = std::move(types);
  level.EnemyWaitingTurns = std::move(waits);
  return level;
}

// Two levels over two small tables: enough to see each field land where it belongs.
GameData Tables() {
  // Each enemy has a display name, then its health and its attack power by grade, counted from
  // zero.
  GameData data;
  data.enemies["Soldier"] = {"Foot soldier", {100, 200}, {10, 20}, {}};
  data.enemies["Mage"] = {"Mage", {50, 60, 70}, {5, 6, 7}, {}};
  data.levels.levels.push_back(Level(1, "Forest", {"Soldier"}, {1}, {3}));
  // The types list is longer than the names list on purpose, to show that the surplus entry is
  // left out of the output.
  LevelData boss = Level(2, "Cave", {"Soldier", "Mage"}, {1, 2, 0}, {2, 4});
  boss.IsBoss = boss.HaveKey = true;
  data.levels.levels.push_back(boss);
  return data;
}

TEST(DataFilesTest, LevelsListTheirEnemiesInFightingOrderWithTheirGradesStatistics) {
  json levels = DataFiles::DescribeLevels(Tables())["levels"];
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]["Index"], 1);
  EXPECT_EQ(levels[0]["Map"], "Forest");
  EXPECT_EQ(levels[0]["IsBoss"], false);
  const json& boss = levels[1];
  EXPECT_EQ(boss["IsBoss"], true);
  EXPECT_EQ(boss["HaveKey"], true);
  EXPECT_EQ(boss["HaveBomb"], false);
  EXPECT_EQ(boss["MaxTurns"], 12);
  // The third grade has no enemy name: only the first entries of the arrays count.
  ASSERT_EQ(boss["Enemies"].size(), 2u);
  // The Mage's type 2 picks the third entry of its columns, 70 from {50, 60, 70} and 7 from {5, 6,
  // 7}.
  EXPECT_EQ(boss["Enemies"][1], json({{"Name", "Mage"},
                                      {"Type", 2},
                                      {"WaitingTurns", 4},
                                      {"Health", 70.0},
                                      {"AttackPower", 7.0}}));
  // The Soldier comes first with type 1, which picks 200 from {100, 200}.
  EXPECT_EQ(boss["Enemies"][0]["Health"], 200.0);
}

TEST(DataFilesTest, EnemyTypesListEveryGradeAndTheLevelsThatFieldIt) {
  json types = DataFiles::DescribeEnemyTypes(Tables())["types"];
  ASSERT_EQ(types.size(), 2u);  // the kinds' own order, Dragon has no table here
  EXPECT_EQ(types[0]["Name"], "Soldier");
  EXPECT_EQ(types[0]["DisplayName"], "Foot soldier");
  const json& soldier = types[0]["Grades"];
  ASSERT_EQ(soldier.size(), 2u);
  // No level uses the Soldier's grade 0, so its entry has no Levels field at all rather than an
  // empty list.
  EXPECT_FALSE(soldier[0].contains("Levels"));
  // Both levels name a Soldier of type 1, so this grade lists both of their indexes.
  EXPECT_EQ(soldier[1]["Levels"], json({1, 2}));
  EXPECT_EQ(soldier[1]["Health"], 200.0);
  EXPECT_EQ(types[1]["Name"], "Mage");
  EXPECT_EQ(types[1]["Grades"][2]["Levels"], json({2}));
}

TEST(DataFilesTest, WritesBothFilesAndNamesAFolderItCannotMake) {
  ScopedTempDir temp("hexfray-tables");  // no "file" in it: the error must name the blocker
  const std::filesystem::path& dir = temp.Path();
  std::string error;
  // The data folder does not exist yet, so a successful write also shows that it gets made.
  ASSERT_TRUE(DataFiles::Write(Tables(), dir / "data", error)) << error;
  std::ifstream in(dir / "data" / DataFiles::kTypeData);
  EXPECT_EQ(json::parse(in), DataFiles::DescribeEnemyTypes(Tables()));
  // A plain file now stands where a parent folder would be needed, so the folder below it cannot
  // be created.
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(DataFiles::Write(Tables(), dir / "file" / "data", error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;
}

}  // namespace
