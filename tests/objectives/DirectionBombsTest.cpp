/*
 * Covers the direction bomb's life on the board: arming by a chain of five, placing after the
 * fall, firing along a row and a column, and the presses that are refused. Tests start from a
 * cleared board, set tile codes by hand, call the game manager directly and compare the tiles it
 * lists or the codes left behind. A final test checks the colour prize.
 */
#include <set>

#include "engine/PlayerPrefs.h"
#include "progression/SaveKeys.h"
#include "tests/objectives/ObjectivesFixture.h"

namespace {

class DirectionBombsTest : public ObjectivesFixture {
 protected:
  void SetUp() override {
    StartLevel(false, false);
    Clear();
  }
  // The tile list reduced to a set of IDs, so order and repeats do not matter when it is compared;
  // empty entries are skipped.
  std::set<int> Listed() const {
    std::set<int> ids;
    for (auto& tile : gm->DirectBombLineTiles)
      if (tile) ids.insert(tile->ID);
    return ids;
  }
};

TEST_F(DirectionBombsTest, AChainOfFiveEndingAtTheTopOfAColumnLeavesABombThereAfterTheFall) {
  Chain({{6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5}});
  EXPECT_TRUE(gm->IsBombGenerationInOrder);
  // The chain only arms the bomb and remembers the place. The tile that has fallen there becomes
  // the bomb once the board is at rest.
  EXPECT_NE(At(6, 5)->GetTileType(), TileCode::DirectionBomb);
  Until([&] { return !gm->TilesAreMoving; });
  EXPECT_EQ(At(6, 5)->GetTileType(), TileCode::DirectionBomb);
  EXPECT_EQ(CellsOf(TileCode::DirectionBomb).size(), 1u);
  EXPECT_FALSE(gm->IsBombGenerationInOrder);
}

TEST_F(DirectionBombsTest, AKeyOrTimeBombWhereTheChainEndedKeepsItsPlaceAndTheNextTileTakesIt) {
  gm->FindMatch();  // the tile list, in scene order
  Tile* key = gm->t.at(20).Get();
  Tile* timeBomb = gm->t.at(21).Get();
  Tile* next = gm->t.at(22).Get();
  key->SetTileType(TileCode::Key);
  timeBomb->SetTileType(TileCode::TimeBomb);
  // The remembered place is the key's, so the search starts at entry 20, must pass over 20 and 21,
  // and settles on 22.
  gm->Match5Pos = key->gameObject().Position();
  gm->IsBombGenerationInOrder = true;
  gm->SetDirectionBomb();
  EXPECT_EQ(key->GetTileType(), TileCode::Key);
  EXPECT_EQ(timeBomb->GetTileType(), TileCode::TimeBomb);
  EXPECT_EQ(next->GetTileType(), TileCode::DirectionBomb);
  EXPECT_FALSE(gm->IsBombGenerationInOrder);
}

struct FireCase {
  const char* name;
  int column, row;
};

class DirectionBombFireTest : public DirectionBombsTest,
                              public ::testing::WithParamInterface<FireCase> {};

// The zig-zag row: an even column's bomb takes its row in the even columns and the row half a
// row higher (one up) in the odd ones; an odd column's takes its own row everywhere.
TEST_P(DirectionBombFireTest, ClearsTheZigZagRowAndTheColumnSparingKeysAndTimeBombs) {
  const FireCase c = GetParam();
  const bool even = c.column % 2 == 0;
  // For a bomb at column 2, row 2 this gives row 2 in columns 0, 2, 4, 6 and row 3 in columns 1,
  // 3, 5.
  auto rowIn = [&](int x) { return even && x % 2 == 1 ? c.row + 1 : c.row; };
  SetCode(c.column, c.row, TileCode::DirectionBomb);
  // All three lie in the line of fire: the key and the other bomb at the two ends of the row, the
  // time bomb at the foot of the column.
  const BoardRules::Cell key{6, rowIn(6)}, timeBomb{c.column, 0}, otherBomb{0, rowIn(0)};
  SetCode(key.x, key.y, TileCode::Key);
  SetCode(timeBomb.x, timeBomb.y, TileCode::TimeBomb);
  At(timeBomb.x, timeBomb.y)->WaitTurns = 4;
  SetCode(otherBomb.x, otherBomb.y, TileCode::DirectionBomb);
  std::set<int> expected;
  // IDs are gathered before the press, because tiles change cells afterwards. A bomb in row 5 of
  // an even column would need row 6 in the odd ones, which is off the board, so those are left
  // out. At (2, 2) the row gives 7 and the column 5 more; less the three spared, 9 remain.
  for (int x = 0; x < 7; ++x)
    if (rowIn(x) < 6) expected.insert(At(x, rowIn(x))->ID);
  for (int y = 0; y < 6; ++y)
    expected.insert(At(c.column, y)->ID);
  for (BoardRules::Cell spared : {key, timeBomb, otherBomb})
    expected.erase(At(spared.x, spared.y)->ID);
  const int doneTurns = gm->DoneTurns;
  Tile* bomb = At(c.column, c.row);
  // Set before the call, as the bomb being fired.
  gm->DirBomb = bomb;
  gm->RemoveDirection(bomb->ID);
  EXPECT_EQ(Listed(), expected);
  EXPECT_TRUE(gm->TilesAreMoving);
  EXPECT_FLOAT_EQ(gm->BombRemoveTime, 1);
  Until([&] { return !gm->TilesAreMoving; });
  EXPECT_EQ(CellsOf(TileCode::Key).size(), 1u);
  EXPECT_EQ(CellsOf(TileCode::DirectionBomb).size(), 1u) << "the other bomb on the row stays";
  ASSERT_EQ(View().bombs.size(), 1u);
  Seconds(1);
  EXPECT_EQ(View().bombs[0].waitTurns, 4) << "not a move: the time bomb did not count";
  EXPECT_EQ(gm->DoneTurns, doneTurns);
}

INSTANTIATE_TEST_SUITE_P(Columns, DirectionBombFireTest,
                         ::testing::Values(FireCase{"EvenColumnRow2", 2, 2},
                                           FireCase{"OddColumnRow2", 3, 2},
                                           FireCase{"EvenColumnTopRow", 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectionBombsTest, APressOnAnythingButABombOrInLevelOnesEarlyLessonClearsNothing) {
  gm->RemoveDirection(At(3, 3)->ID);  // not a bomb
  gm->RemoveDirection(9999);          // no such tile
  EXPECT_TRUE(gm->DirectBombLineTiles.empty());
  EXPECT_FALSE(gm->TilesAreMoving);
  engine.Prefs().SetInt(SaveKeys::LevelNumber, 1);
  // Level 1 with the lesson at step 3: even a real bomb must stay where it is.
  gm->TutNumber = 3;
  SetCode(3, 3, TileCode::DirectionBomb);
  gm->RemoveDirection(At(3, 3)->ID);
  EXPECT_TRUE(gm->DirectBombLineTiles.empty());
  EXPECT_EQ(At(3, 3)->GetTileType(), TileCode::DirectionBomb);
  EXPECT_FALSE(gm->TilesAreMoving) << "a refused press must leave the board open";
}

TEST_F(DirectionBombsTest, ARebuildDropsABombArmedOnTheOldBoard) {
  gm->IsBombGenerationInOrder = true;
  gm->Match5Pos = WorldOf(2, 3);
  gm->ResetPuzzle();
  EXPECT_FALSE(gm->IsBombGenerationInOrder);
}

TEST_F(DirectionBombsTest, APrizeClearsEveryTileOfItsColour) {
  for (auto c : std::vector<BoardRules::Cell>{{0, 0}, {2, 4}, {5, 1}})
    SetCode(c.x, c.y, TileCode::Yellow);
  // A prize's code is the prize base plus its colour, so this one belongs to yellow.
  SetCode(3, 3, TileCode::FirstPrize + TileCode::Yellow);
  gm->RemoveMatches(TileCode::Yellow, At(3, 3)->ID);
  int cleared = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 6; ++y)
      cleared += At(x, y)->isMove;
  // The three yellow tiles and the prize make 4; the filler board may hold more yellow, hence a
  // lower bound.
  EXPECT_GE(cleared, 4);
  EXPECT_EQ(CellsOf(TileCode::FirstPrize + TileCode::Yellow).size(), 0u);
}

}  // namespace
