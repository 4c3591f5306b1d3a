/*
 * Checks the lessons' rules and the texts they show. The rules are tested against the preset
 * tutorial board and the board's own notion of neighbours, so a lesson cannot ask for a chain that
 * the player is unable to draw. The texts are read once from a deliberately broken file, to see
 * every fault reported together, and once from the shipped file, which must have none.
 */
#include "level/LessonRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "board/TileCode.h"
#include "engine/DataFile.h"
#include "level/LessonTexts.h"

namespace {

using BoardRules::Cell;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The board's size in cells, which bounds the neighbours looked up below.
constexpr int kCols = 7, kRows = 6;

// Empty for a cell the preset leaves out, so that a missing tile is not mistaken for one with code
// 0.
std::optional<int> PresetCode(Cell cell) {
  for (const auto& preset : LessonRules::TutorialBoard())
    if (preset.cell == cell) return preset.code;
  return std::nullopt;
}

// Each lit chain must be drawable in its order, and (but for step 2, which gives its tiles their
// kind) the preset must already hold it, or the lesson would teach a chain the board lacks.
TEST(LessonRulesTest, EveryStepsChainIsDrawableAndStepsOneFourAndFiveStandOnThePreset) {
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    auto chain = LessonRules::StepChain(step);
    ASSERT_EQ(chain.has_value(), step != 3 && step != 6);
    if (!chain) continue;
    // Starts at the second cell, since each one is looked for among the neighbours of the cell
    // before it.
    for (std::size_t i = 1; i < chain->cells.size(); ++i) {
      auto around = BoardRules::NeighbourCells(chain->cells[i - 1], kCols, kRows);
      EXPECT_NE(std::find(around.begin(), around.end(), chain->cells[i]), around.end()) << i;
    }
    if (step == 2) continue;
    for (Cell cell : chain->cells)
      EXPECT_EQ(PresetCode(cell), chain->code) << cell.x << "," << cell.y;
  }
  EXPECT_EQ(LessonRules::StepChain(4)->cells.size(), 5u);
  EXPECT_EQ(LessonRules::StepChain(5)->cells.size(), 5u);
}

// The entries run from 0 in the order of the levels. Level 5 lies between two dialog levels and 16
// just past the last, so a rule that took ranges instead of exact levels would fail.
TEST(LessonRulesTest, TheFiveDialogLevelsSpeakTheirOwnLinesAndNoOtherLevelDoes) {
  const std::pair<int, std::optional<int>> cases[] = {{4, 0},
                                                      {6, 1},
                                                      {9, 2},
                                                      {11, 3},
                                                      {15, 4},
                                                      {1, std::nullopt},
                                                      {5, std::nullopt},
                                                      {16, std::nullopt},
                                                      {0, std::nullopt}};
  for (auto [level, entry] : cases)
    EXPECT_EQ(LessonRules::DialogEntry(level), entry) << level;
}

TEST(LessonTextsTest, ABrokenFileNamesTheFileAndEveryFaultyField) {
  // Faults of several kinds in one file: three steps, an empty text, a number for a text, two
  // panels and the upgrade tip missing, and four enemy lines where the player has five.
  engine::DataFile file = engine::DataFile::Parse("lessons.json", R"({
    "steps": ["one", "two", "three"],
    "next": "",
    "close": 3,
    "panels": {"SoldierTut": {"title": "Soldier", "text": "Mind the armour."}},
    "PlayerDialogs": ["a", "b", "c", "d", "e"],
    "EnemyDialogs": ["a", "b", "c", "d"],
    "PlayerDialogBox": "Hello",
    "EnemyDialogBox": "Begone"
  })");
  engine::Faults errors;
  LessonTexts texts = ReadLessonTexts(file, errors);
  std::string all;
  for (const std::string& e : errors.Lines())
    all += e + "\n";
  for (const char* field : {"/steps", "/next", "/close", "/panels/MageTut/title",
                            "/panels/BombTutPanel/text", "/EnemyDialogs", "upgradeTip"})
    EXPECT_THAT(all, HasSubstr(field)) << field;
  EXPECT_THAT(all, HasSubstr("lessons.json"));
  // The five player lines are sound, so they must not be blamed for the enemy's short list.
  EXPECT_THAT(all, ::testing::Not(HasSubstr("/PlayerDialogs")));
  // Sound texts are still read from a faulty file, even an entry of the steps list that was itself
  // reported.
  EXPECT_EQ(texts.FindPanel("SoldierTut")->text, "Mind the armour.");
  EXPECT_EQ(texts.steps[1], "two");
}

TEST(LessonTextsTest, TheShippedTextsAreComplete) {
  engine::DataFile file =
      engine::DataFile::Load(std::filesystem::path(HEXFRAY_SOURCE_DIR) / "assets/lessons.json");
  engine::Faults errors;
  LessonTexts texts = ReadLessonTexts(file, errors);
  EXPECT_THAT(errors.Lines(), IsEmpty());
  // One line for each dialog level, so no level's entry points past the end of the list.
  EXPECT_EQ(texts.PlayerDialogs.size(), LessonRules::kDialogLevels.size());
  for (auto name : LessonTexts::kPanels)
    EXPECT_FALSE(texts.FindPanel(name)->text.empty()) << name;
}

}  // namespace
