/*
 * Checks that the shipped game data loads cleanly and keeps its difficulty rules, and that bad
 * level or hero data is refused with messages naming the exact place. The shipped-data tests
 * mostly share one copy, loaded on first use, whose enemy tables also set the grade limits when
 * the level tests parse their own text. Those tests build small JSON strings with two helpers,
 * parse them, and read the outcome from the collected faults, since a bad file is reported there
 * as lines of text. The last tests give hero columns the same treatment and check reads past their
 * ends.
 */
#include "level/LevelSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/DataFile.h"
#include "level/GameData.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

std::filesystem::path Assets() {
  return std::filesystem::path(HEXFRAY_SOURCE_DIR) / "assets";
}

// The shipped data, loaded once: every test below reads the real files.
const GameData& Shipped() {
  // The lambda runs on the first call only, so a fault in the files fails whichever test asks
  // first; later callers get the same data without a second report.
  static const GameData data = [] {
    engine::Faults errors;
    GameData d = LoadGameData(Assets(), std::nullopt, errors);
    EXPECT_THAT(errors.Lines(), IsEmpty());
    return d;
  }();
  return data;
}

TEST(ShippedDataTest, LoadsEveryLevelAndTableWithoutAFault) {
  // Loads afresh instead of using the shared copy, so a fault in the files fails this test
  // whatever ran before it.
  engine::Faults errors;
  GameData data = LoadGameData(Assets(), std::nullopt, errors);
  EXPECT_THAT(errors.Lines(), IsEmpty());
  // Stops here on a wrong count, because the loop below indexes up to kLast - 1 and would read
  // past a shorter list.
  ASSERT_THAT(data.levels.levels, SizeIs(Levels::kLast));
  // Level i must sit at position i - 1, which proves order, no gaps and no repeats at once.
  for (int i = Levels::kFirst; i <= Levels::kLast; ++i)
    EXPECT_EQ(data.levels.levels[i - 1].Index, i);
  for (auto name : {"Hero", "Female"})
    EXPECT_THAT(data.heroes.at(name).Health, SizeIs(11)) << name;
}

TEST(ShippedDataTest, LessonsDialogsAndBossesSitOnTheirLevels) {
  const LevelSet& set = Shipped().levels;
  // Find gives null for a missing level, so this may only be asked for levels the shipped set
  // holds.
  auto first = [&](int index) { return set.Find(index)->EnemyNames.front(); };
  EXPECT_EQ(first(2), "Soldier");
  EXPECT_EQ(first(3), "Mage");
  EXPECT_EQ(first(5), "Dragon");
  std::set<int> dialogs, bosses;
  for (const LevelData& level : set.levels) {
    if (level.HaveDialog) dialogs.insert(level.Index);
    if (level.IsBoss) bosses.insert(level.Index);
  }
  EXPECT_EQ(dialogs, (std::set<int>{4, 6, 9, 11, 15}));
  EXPECT_EQ(bosses, (std::set<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
}

TEST(ShippedDataTest, ObjectivesStartAtTheirLessonsAndNeverPairBeforeLevelTwenty) {
  // 0 means none found yet; as the levels are sorted by Index, the first hit is the lowest level
  // with that objective.
  int firstKey = 0, firstBomb = 0;
  for (const LevelData& level : Shipped().levels.levels) {
    SCOPED_TRACE("level " + std::to_string(level.Index));
    if (level.HaveKey && !firstKey) firstKey = level.Index;
    if (level.HaveBomb && !firstBomb) firstBomb = level.Index;
    // Only levels 1 to 19 are held to one objective; from 20 on a level may have both.
    if (level.Index < 20) {
      EXPECT_FALSE(level.HaveKey && level.HaveBomb);
    }
  }
  EXPECT_EQ(firstKey, 8);
  EXPECT_EQ(firstBomb, 12);
}

TEST(ShippedDataTest, EnemiesGrowStrongerAndEveryMapIsVisited) {
  std::set<std::string> maps;
  // High marks carried from level to level; a later level may equal them but not fall below.
  int grade = 0, turns = 0;
  for (const LevelData& level : Shipped().levels.levels) {
    SCOPED_TRACE("level " + std::to_string(level.Index));
    maps.insert(level.Map);
    EXPECT_GE(level.MaxTurns, 12);
    // Bosses hit harder; the tutorial is kind; the enemies of a level with keys or time bombs stand
    // lower and wait longer, paying back the moves their shield takes.
    if (level.IsBoss || level.Index == 1 || level.HaveKey || level.HaveBomb) continue;
    // Only the first enemy's grade is followed, so the others in a level may be of any grade.
    EXPECT_GE(level.EnemyTypes[0], grade);
    grade = level.EnemyTypes[0];
    // Dragons get a move more than the others; compare the others.
    for (size_t i = 0; i < level.EnemyNames.size(); ++i) {
      if (level.EnemyNames[i] == "Dragon") continue;
      EXPECT_GE(level.EnemyWaitingTurns[i], turns);
      // The mark also rises within a level: waits of 3 then 2 for two enemies that are not Dragons
      // fail at the second.
      turns = std::max(turns, level.EnemyWaitingTurns[i]);
    }
  }
  EXPECT_THAT(maps, SizeIs(8));
  // Waits that never rose would pass the checks above, so at least one enemy must wait 4 moves or
  // more.
  EXPECT_GT(turns, 3);
}

// One bad file and what its messages must say; mentions are parts of messages, so further faults
// do not fail the case.
struct Refusal {
  const char* what;
  std::string text;
  std::vector<std::string> mentions;  // each must appear in one message
};

// Takes the levels as JSON text, already joined by commas.
std::string Set(const std::string& levels) {
  return R"({"levels": [)" + levels + "]}";
}

// The arguments are pasted in as raw JSON, so a case can put a wrong type or a short list in one
// field and leave the rest valid. The extra text lands before EnemyNames and must end with its own
// comma.
std::string Level(int index, const std::string& extra = "",
                  const std::string& names = R"(["Soldier", "Mage"])",
                  const std::string& types = "[0, 1]", const std::string& turns = "[3, 3]") {
  return R"({"Index": )" + std::to_string(index) + R"(, "Map": "Cave", "MaxTurns": 20, )" + extra +
         R"("EnemyNames": )" + names + R"(, "EnemyTypes": )" + types +
         R"(, "EnemyWaitingTurns": )" + turns + "}";
}

TEST(LevelSetTest, BadLevelsAreRefusedNamingFileLevelAndField) {
  const Refusal cases[] = {
      {"unknown enemy",
       Set(Level(7, "", R"(["Soldier", "Ogre"])")),
       {"set.json: level 7: /EnemyNames/1: expected Soldier, Mage or Dragon, found \"Ogre\""}},
      {"short waiting turns",
       Set(Level(7, "", R"(["Soldier", "Mage"])", "[0, 1]", "[3]")),
       {"set.json: level 7: /EnemyWaitingTurns: expected at least 2 entries"}},
      {"short types",
       Set(Level(9, "", R"(["Soldier", "Mage"])", "[0]")),
       {"level 9: /EnemyTypes: expected at least 2 entries"}},
      {"repeated index",
       Set(Level(7) + "," + Level(8) + "," + Level(7)),
       {"set.json: level 7: /Index: expected a level number no other level of the set uses, "
        "found 7, as the level at /levels/0 does"}},
      {"index out of range",
       Set(Level(121) + "," + Level(0)),
       {"set.json: the level at /levels/0: /Index: expected a level number from 1 to 120, found "
        "121",
        "the level at /levels/1: /Index"}},
      {"unknown map",
       Set(R"({"Index": 3, "Map": "Moon", "MaxTurns": 9, "EnemyNames": ["Mage"],)"
           R"( "EnemyTypes": [0], "EnemyWaitingTurns": [2]})"),
       {"level 3: /Map: expected Forest, Cave, Desert, Winter, Castle, Sahara, Mountain or Marsh, "
        "found \"Moon\""}},
      {"grade past the table",
       Set(Level(4, "", R"(["Dragon"])", "[64]", "[3]")),
       {"level 4: /EnemyTypes/0: expected a grade with an entry in the Dragon table (0 to 63), "
        "found 64"}},
      {"no moves",
       Set(Level(4, "", R"(["Dragon"])", "[1]", "[0]")),
       {"level 4: /EnemyWaitingTurns/0: expected at least 1 move, found 0"}},
      {"misspelt field",
       Set(Level(5, R"("HaveKeys": true, )")),
       {"level 5: /HaveKeys: expected a level field"}},
      {"wrong type",
       Set(Level(6, R"("IsBoss": "yes", )")),
       {"level 6: /IsBoss: expected true or false, found \"yes\""}},
      {"syntax error",
       "{\"levels\": [\n  {\"Index\": 1,, }\n]}",
       {"set.json: line 2, column 15: invalid JSON"}},
      {"no list", R"({"level": []})", {"set.json: /levels: expected an array"}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Faults errors;
    // The grade limit comes from the shipped tables: the Dragon table ends at 63, so 64 is the
    // first grade refused.
    LevelSet set = ParseLevelSet("set.json", c.text, Shipped().enemies, errors);
    for (const std::string& mention : c.mentions)
      EXPECT_THAT(errors.Lines(), testing::Contains(HasSubstr(mention)));
  }
}

// Each fault is told once, with the value as it stands in the file, and a flood of faults is
// cut to a readable list.
TEST(LevelSetTest, EachFaultIsToldOnceAsItStandsInTheFile) {
  // Stands in for "Cave" in the last case; the message keeps the opening quote and 39 letters,
  // then dots.
  const std::string longMap(100000, 'x');
  // The comma goes before each entry but the first, as a stray one would be a syntax error and
  // hide the missing fields.
  std::string thousandEmpty;
  for (int i = 0; i < 1000; ++i)
    thousandEmpty += std::string(i ? "," : "") + "{}";
  const struct {
    std::string what, text;
    std::vector<std::string> lines;
  } cases[] = {
      {"an index in quotes",
       Set(R"({"Index": "7", "Map": "Cave", "MaxTurns": 20, "EnemyNames": ["Mage"],)"
           R"( "EnemyTypes": [0], "EnemyWaitingTurns": [2]})"),
       {"set.json: the level at /levels/0: /Index: expected an integer, found \"7\""}},
      {"one enemy name instead of a list",
       Set(Level(7, "", R"("Soldier")", "[0]", "[3]")),
       {"set.json: level 7: /EnemyNames: expected an array, found \"Soldier\""}},
      {"a list of levels instead of an object",
       "[" + Level(7) + "]",
       {"set.json: (top level): expected an object with \"levels\", found an array"}},
      {"a name kept twice",
       R"({"levels": [], "levels": [)" + Level(7) + "]}",
       {"set.json: /levels: expected each member once in its object, found this one twice"}},
      {"a long map name",
       Set(Level(7, "").replace(Level(7, "").find("Cave"), 4, longMap)),
       {"set.json: level 7: /Map: expected Forest, Cave, Desert, Winter, Castle, Sahara, "
        "Mountain or Marsh, found \"" +
        std::string(39, 'x') + "..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Faults errors;
    ParseLevelSet("set.json", c.text, Shipped().enemies, errors);
    // The whole list is compared, so a second message about the same fault fails the case: an
    // Index in quotes must not also be told as missing.
    EXPECT_EQ(errors.Lines(), c.lines);
  }

  engine::Faults flood;
  ParseLevelSet("set.json", Set(thousandEmpty), Shipped().enemies, flood);
  const std::vector<std::string> lines = flood.Lines();
  // The told faults and one closing line that counts the rest; stopping here also keeps front and
  // back off an empty list.
  ASSERT_THAT(lines, SizeIs(engine::Faults::kTold + 1));
  EXPECT_THAT(lines.front(), HasSubstr("set.json: the level at /levels/0: /Index"));
  // 1000 levels lacking 6 fields each make 6000 faults, and the closing line gives what is left
  // after kTold of them.
  EXPECT_EQ(lines.back(), "... and " + std::to_string(6 * 1000 - engine::Faults::kTold) + " more")
      << "six fields are missing from each empty level";
}

TEST(LevelSetTest, AnyLevelsMakeASetAndLongerGradeListsAreFine) {
  engine::Faults errors;
  // Level 9 is written before level 7 to show the sorting, and level 7 has three grades and waits
  // for two enemies, the spare third being allowed.
  LevelSet set = ParseLevelSet(
      "set.json",
      Set(Level(9) + "," +
          Level(7, R"("IsBoss": true, )", R"(["Soldier", "Mage"])", "[4, 5, 60]", "[2, 3, 4]")),
      Shipped().enemies, errors);
  EXPECT_THAT(errors.Lines(), IsEmpty());
  ASSERT_THAT(set.levels, SizeIs(2));
  EXPECT_EQ(set.levels[0].Index, 7) << "sorted by Index";
  EXPECT_TRUE(set.levels[0].IsBoss);
  EXPECT_FALSE(set.levels[0].HaveKey) << "flags left out are off";
  // Find points into the set's own list, so the addresses match, and the pointer lasts only while
  // that list is unchanged.
  EXPECT_EQ(set.Find(9), &set.levels[1]);
  EXPECT_EQ(set.Find(8), nullptr);
}

TEST(LevelSetTest, TheShippedSetMustHoldEveryLevel) {
  // A copy, as the shared data must stay whole for the other tests.
  LevelSet set = Shipped().levels;
  // Position 56 holds level 57, the list being sorted from level 1.
  set.levels.erase(set.levels.begin() + 56);
  engine::Faults faults;
  CheckCompleteSet(set, faults);
  std::vector<std::string> errors = faults.Lines();
  // One gap makes one message, though every level after it has moved down a place.
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("levels.json: level 57: "));
  EXPECT_THAT(errors[0], HasSubstr("missing"));
}

TEST(HeroTablesTest, ShortOrNegativeColumnsAreRefusedNamingTheField) {
  engine::DataFile file = engine::DataFile::Parse("heroes.json", R"({
    "Hero": {"Health": [100, 110], "AttackPower": [5, 6], "Defence": [1, -1]}})");
  engine::Faults errors;
  // Asks for two heroes with at least 2 entries a column. The negative Defence and the absent
  // Female must both be told by this one read, so the first fault does not end it.
  ReadHeroTables(file, {{"Hero", "Female"}, 2, true}, errors);
  EXPECT_THAT(errors.Lines(), testing::Contains("heroes.json: /Hero/Defence/1: expected a number "
                                                "of 0 or more, found -1"));
  EXPECT_THAT(errors.Lines(), testing::Contains(HasSubstr("heroes.json: /Female: expected")));
  engine::DataFile shortFile = engine::DataFile::Parse(
      "heroes.json", R"({"Hero": {"Health": [1], "AttackPower": [1], "Defence": [1]}})");
  engine::Faults shortErrors;
  // The same reader now asks for 11 entries, and columns of 1 fall short.
  ReadHeroTables(shortFile, {{"Hero"}, 11, true}, shortErrors);
  EXPECT_THAT(shortErrors.Lines(), testing::Contains("heroes.json: /Hero/Health: expected at "
                                                     "least 11 entries, found 1"));
}

TEST(HeroTablesTest, ReadsHoldTheIndexInsideTheTable) {
  std::vector<float> column{5, 6, 7, 8};
  EXPECT_EQ(HeroStats::At(column, 3), 8);
  // Past the end gives the last entry: index 12 of four reads entry 3.
  EXPECT_EQ(HeroStats::At(column, 12), 8);
  EXPECT_EQ(HeroStats::At(column, -2), 5);
  // An empty column has no entry to hold to, so it reads as 0.
  EXPECT_EQ(HeroStats::At({}, 2), 0);
}

}  // namespace
