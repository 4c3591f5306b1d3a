/*
 * Checks the board's rules as plain functions: literal cells, codes, lengths and positions go in,
 * and the results are compared with worked values, with no battle controller or scene built. The
 * geometry tests come first and share DefaultPlace, which lays out the 7 by 6 board at its default
 * cell size. The chain search tests use Row instead, a straight line of tiles where the spacing
 * and the threshold alone decide who is adjacent. No state passes from one test to the next, so
 * they can run in any order.
 */
#include "board/BoardRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/TileCode.h"
#include "combat/AnimatorStates.h"

namespace {

using BoardRules::Cell;
using engine::Vec3;

// Odd columns sit half a cell lower than even ones, so the rows touched in the next column depend
// on parity: (3,2) touches rows 2 and 1 beside it, while (2,2) touches rows 2 and 3. The vectors
// are compared in order, so the sequence right column, left column, below, above is checked too.
TEST(BoardRulesTest, NeighbourListsAtCornersEdgesAndInside) {
  struct Case {
    Cell cell;
    std::vector<Cell> expected;
  };
  const Case cases[] = {
      {{0, 0}, {{1, 0}, {1, 1}, {0, 1}}},
      {{6, 5}, {{5, 5}, {6, 4}}},
      {{3, 0}, {{4, 0}, {2, 0}, {3, 1}}},  // bottom of an odd inner column
      {{2, 5}, {{3, 5}, {1, 5}, {2, 4}}},  // top of an even inner column
      {{3, 2}, {{4, 2}, {4, 1}, {2, 2}, {2, 1}, {3, 1}, {3, 3}}},
      {{2, 2}, {{3, 2}, {3, 3}, {1, 2}, {1, 3}, {2, 1}, {2, 3}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BoardRules::NeighbourCells(c.cell, 7, 6), c.expected) << c.cell.x << "," << c.cell.y;
}

// A one-sided relation would let a drag succeed in one direction and fail in the other, so each
// listed neighbour must list the cell back.
TEST(BoardRulesTest, NeighbourRelationIsSymmetricAndInnerCellsHaveSix) {
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 6; ++y) {
      auto nears = BoardRules::NeighbourCells({x, y}, 7, 6);
      bool inner = x > 0 && x < 6 && y > 0 && y < 5;
      if (inner) {
        EXPECT_EQ(nears.size(), 6u);
      }
      for (Cell n : nears) {
        auto back = BoardRules::NeighbourCells(n, 7, 6);
        EXPECT_NE(std::find(back.begin(), back.end(), Cell{x, y}), back.end())
            << n.x << "," << n.y << " does not list " << x << "," << y;
      }
    }
}

// Column and row offsets add up to a tile's place: for (3,2) the column gives y -2.64 and the row
// adds 2 * 0.96.
Vec3 DefaultPlace(int x, int y) {
  Vec3 cell{1, 0.96f, 1};
  Vec3 column = BoardRules::ColumnOffset(x, 7, 6, cell);
  return column + BoardRules::RowOffset(y, cell);
}

TEST(BoardRulesTest, DefaultLayoutAndAdjacencyThreshold) {
  EXPECT_FLOAT_EQ(DefaultPlace(0, 0).x, -3.5f);
  EXPECT_FLOAT_EQ(DefaultPlace(6, 0).x, 2.5f);
  EXPECT_FLOAT_EQ(DefaultPlace(2, 0).y, -2.16f);
  EXPECT_FLOAT_EQ(DefaultPlace(3, 0).y, -2.64f);
  EXPECT_FLOAT_EQ(DefaultPlace(3, 2).y, -2.64f + 2 * 0.96f);

  // The threshold has to fall between the diagonal neighbour, sqrt(1 + 0.48^2) = 1.109, and the
  // nearest stranger, sqrt(1 + 1.44^2) = 1.753.
  float base =
      BoardRules::AdjacencyThreshold(DefaultPlace(0, 0), DefaultPlace(1, 0), DefaultPlace(0, 2));
  EXPECT_NEAR(base, 1.301f, 1e-3f);
  EXPECT_NEAR(Vec3::Distance(DefaultPlace(0, 0), DefaultPlace(1, 0)), 1.109f, 1e-3f);
  // The nearest tile that is not a neighbour stays outside the threshold.
  EXPECT_NEAR(Vec3::Distance(DefaultPlace(2, 2), DefaultPlace(3, 4)), 1.753f, 1e-3f);
  EXPECT_GT(Vec3::Distance(DefaultPlace(2, 2), DefaultPlace(3, 4)), base);
}

// The fixed seed makes the 500 draws repeatable, so finding all five codes cannot fail by chance
// from run to run.
TEST(BoardRulesTest, RandomFillDrawsTheFiveKindsOnly) {
  engine::Random rng(42);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    int code = BoardRules::RandomFillCode(rng);
    ASSERT_TRUE(TileCode::IsColour(code)) << code;
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(BoardRulesTest, RatingAndAttackAnimationByLength) {
  EXPECT_EQ(BoardRules::RatingText(2), "");
  EXPECT_EQ(BoardRules::RatingText(3), "Good");
  EXPECT_EQ(BoardRules::RatingText(4), "Perfect");
  EXPECT_EQ(BoardRules::RatingText(5), "Excellent");
  EXPECT_EQ(BoardRules::RatingText(9), "Excellent");

  struct Case {
    int code, length, state;
  };
  using namespace HeroState;
  // For code 1 the steps lie between 4 and 5 and between 7 and 8, so lengths on both sides of each
  // are tried.
  const Case cases[] = {{1, 3, kSwordSmall},  {1, 4, kSwordSmall}, {1, 5, kSwordMedium},
                        {1, 7, kSwordMedium}, {1, 8, kSwordLarge}, {0, 9, kYellowMagic},
                        {3, 3, kPurpleMagic}};
  for (const Case& c : cases)
    EXPECT_EQ(BoardRules::AttackState(c.code, c.length), c.state) << c.code << " x" << c.length;
  // Heal and defence chains have no attack, so the result must test false rather than name a
  // state.
  EXPECT_FALSE(BoardRules::AttackState(TileCode::Heal, 3));
  EXPECT_FALSE(BoardRules::AttackState(TileCode::Defence, 3));
  EXPECT_EQ(BoardRules::DamageDelay(0), 0.5);
  EXPECT_EQ(BoardRules::DamageDelay(1), 0.6);
  EXPECT_EQ(BoardRules::DamageDelay(3), 1.0);
}

// The amount is per tile and the rate doubles at five tiles: 2% of 125 is 2.5 and gives 2, 2% of
// 175 is 3.5 and gives 4, and 4% of 137.5 is 5.5 and gives 6. Rounding halves upwards would break
// the first case.
TEST(BoardRulesTest, HealAmountRoundsHalvesToEven) {
  struct Case {
    float maxHealth;
    int length, heal;
  };
  const Case cases[] = {{125, 3, 2}, {125, 4, 2}, {125, 5, 5},   {175, 3, 4},
                        {150, 1, 3}, {110, 6, 4}, {137.5f, 5, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(BoardRules::HealAmount(c.maxHealth, c.length), c.heal)
        << c.maxHealth << " x" << c.length;
}

// A true flag marks a cleared row. The result lists old rows from the new bottom up: kept rows
// first, then cleared ones, each group in its old order.
TEST(BoardRulesTest, ColumnOrderKeepsThenLifts) {
  EXPECT_EQ(BoardRules::ColumnOrder({true, true, false, false, false, false}),
            (std::vector<int>{2, 3, 4, 5, 0, 1}));
  EXPECT_EQ(BoardRules::ColumnOrder({false, true, false, true, false, false}),
            (std::vector<int>{0, 2, 4, 5, 1, 3}));
  EXPECT_EQ(BoardRules::ColumnOrder({false, false}), (std::vector<int>{0, 1}));
}

// An empty result means no delay is given for that number, as with 1 and 7 here.
TEST(BoardRulesTest, NextLessonDelays) {
  EXPECT_FALSE(BoardRules::NextTutDelay(1));
  EXPECT_EQ(BoardRules::NextTutDelay(2), 1.75f);
  EXPECT_EQ(BoardRules::NextTutDelay(4), 2.0f);
  EXPECT_EQ(BoardRules::NextTutDelay(6), 4.5f);
  EXPECT_FALSE(BoardRules::NextTutDelay(7));
}

// Tiles on a line one unit apart; the threshold decides who is adjacent.
std::vector<BoardRules::TileInfo> Row(std::vector<int> codes, float gap = 1) {
  std::vector<BoardRules::TileInfo> tiles;
  // The last field repeats the index, so the expected a, b and c below can be read as places in
  // the row.
  for (size_t i = 0; i < codes.size(); ++i)
    tiles.push_back({{gap * static_cast<float>(i), 0, 0}, codes[i], static_cast<int>(i)});
  return tiles;
}

TEST(BoardRulesTest, ChainOfThreeNeedsAPathOfThreeStrictlyInsideTheThreshold) {
  struct Case {
    std::vector<int> codes;
    float threshold;
    bool chain;
  };
  const Case cases[] = {
      {{1, 1, 1}, 1.01f, true},
      {{1, 1, 1}, 1.0f, false},  // exactly at the threshold is not adjacent here
      {{1, 1, 2, 1, 1}, 1.01f, false},
      {{5, 5, 5}, 1.01f, false},  // keys never make a chain
      {{13, 13, 13}, 1.01f, true},
      {{2, 3, 2, 3}, 1.01f, false},
  };
  for (const Case& c : cases) {
    auto tiles = Row(c.codes);
    // The yes-or-no check and the full search must agree, or a board could count as playable with
    // no chain to show.
    EXPECT_EQ(BoardRules::HasChainOfThree(tiles, c.threshold), c.chain);
    EXPECT_EQ(BoardRules::FindChainsOfThree(tiles, c.threshold).empty(), !c.chain);
  }
}

TEST(BoardRulesTest, EveryOrderedPairFindsItsChain) {
  // A-B-C in a row: only (A, B) and (C, B) find a third tile.
  auto path = BoardRules::FindChainsOfThree(Row({4, 4, 4}), 1.5f);
  // Stops here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].a, 0);
  EXPECT_EQ(path[0].b, 1);
  EXPECT_EQ(path[0].c, 2);
  EXPECT_EQ(path[1].a, 2);
  EXPECT_EQ(path[1].c, 0);
  // A triangle: all six ordered pairs find the third corner.
  std::vector<BoardRules::TileInfo> triangle = {
      {{0, 0, 0}, 0, 0}, {{1, 0, 0}, 0, 1}, {{0.5f, 0.8f, 0}, 0, 2}};
  // The sides are 1, 0.943 and 0.943, all under 1.1, so each corner is adjacent to both others.
  EXPECT_EQ(BoardRules::FindChainsOfThree(triangle, 1.1f).size(), 6u);
}

}  // namespace
