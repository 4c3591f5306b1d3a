/*
 * Tests the board rules on bare type grids, without an engine or items. Expected results come from
 * hand-written tables where the order matters, and from HasRun, a second and simpler run check,
 * where random grids are used. FindMatch and FindHint are compared with it, GravitySwaps is
 * checked by carrying out its swaps on a copy, and ParseRows and RowsOf are checked against each
 * other. Grids are indexed column first, while their text is written row by row.
 */
#include "match3/Match3Rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Random.h"

namespace {

using Match3Rules::MatchMap;
using Match3Rules::TypeGrid;
using T = Data::TileTypes;

constexpr int W = Data::tileWidth, H = Data::tileHeight;

TypeGrid EmptyGrid() {
  TypeGrid g{};
  for (auto& column : g)
    column.fill(T::Empty);
  return g;
}

// Keeps the order of the map, so comparing the result also checks the order in which cells were
// found.
std::vector<TilePoint> Points(const MatchMap& map) {
  std::vector<TilePoint> out;
  for (const auto& e : map)
    out.push_back(e.point);
  return out;
}

std::string Show(const std::vector<TilePoint>& points) {
  std::string s;
  for (TilePoint p : points)
    s += p.ToString();
  return s;
}

// The upper bound of Range is exclusive, so adding one gives a colour from 1 to colourCount and
// leaves out Empty.
TypeGrid RandomGrid(engine::Random& rng) {
  TypeGrid g{};
  for (auto& column : g)
    for (auto& t : column)
      t = static_cast<T>(rng.Range(0, Data::colourCount) + 1);
  return g;
}

// An independent check: some row or column holds three equal colours in a row.
bool HasRun(const TypeGrid& g) {
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) {
      T t = g[x][y];
      // Without this, three empty cells in a line would count as a run.
      if (t == T::Empty) continue;
      // Looking right and down is enough: a run of any length is found from its leftmost or
      // topmost cell. The bounds are tested first, so no index leaves the grid.
      if (x + 2 < W && g[x + 1][y] == t && g[x + 2][y] == t) return true;
      if (y + 2 < H && g[x][y + 1] == t && g[x][y + 2] == t) return true;
    }
  return false;
}

TEST(Match3RulesTest, PointText) {
  EXPECT_EQ((TilePoint{3, 5}).ToString(), "(3, 5)");
  EXPECT_EQ((TilePoint{-1, 0}).ToString(), "(-1, 0)");
}

TEST(Match3RulesTest, MatchScanFindsEveryStraightRunInItsOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<TilePoint, T>> cells;
    std::vector<TilePoint> expected;
  };
  // The expected lists fix the order: column runs first, from left to right and top to bottom,
  // then row runs. A cell in both keeps its first place, which is why the T lists (4, 4) with the
  // column and only (3, 4) and (5, 4) after it.
  const Case cases[] = {
      {"bottom of a column",
       {{{4, 5}, T::Red}, {{4, 6}, T::Red}, {{4, 7}, T::Red}},
       {{4, 5}, {4, 6}, {4, 7}}},
      {"right end of a row",
       {{{5, 0}, T::Gold}, {{6, 0}, T::Gold}, {{7, 0}, T::Gold}},
       {{5, 0}, {6, 0}, {7, 0}}},
      {"an empty cell ends a run",
       {{{0, 3}, T::Blue}, {{1, 3}, T::Blue}, {{3, 3}, T::Blue}, {{2, 4}, T::Blue}},
       {}},
      {"two colours never match", {{{0, 0}, T::Red}, {{0, 1}, T::Red}, {{0, 2}, T::Violet}}, {}},
      {"a run of five in a row, each cell once",
       {{{1, 7}, T::Green},
        {{2, 7}, T::Green},
        {{3, 7}, T::Green},
        {{4, 7}, T::Green},
        {{5, 7}, T::Green}},
       {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}}},
      {"a run of four in a column",
       {{{6, 2}, T::Purple}, {{6, 3}, T::Purple}, {{6, 4}, T::Purple}, {{6, 5}, T::Purple}},
       {{6, 2}, {6, 3}, {6, 4}, {6, 5}}},
      {"an L of five: the corner once, in the column's place",
       {{{2, 0}, T::Red}, {{2, 1}, T::Red}, {{2, 2}, T::Red}, {{3, 2}, T::Red}, {{4, 2}, T::Red}},
       {{2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}}},
      {"a T: the row's left arm comes after the column",
       {{{3, 4}, T::Blue},
        {{4, 4}, T::Blue},
        {{5, 4}, T::Blue},
        {{4, 5}, T::Blue},
        {{4, 6}, T::Blue}},
       {{4, 4}, {4, 5}, {4, 6}, {3, 4}, {5, 4}}},
      {"runs in two places, columns before rows",
       {{{7, 0}, T::Gold},
        {{7, 1}, T::Gold},
        {{7, 2}, T::Gold},
        {{0, 1}, T::Violet},
        {{1, 1}, T::Violet},
        {{2, 1}, T::Violet}},
       {{7, 0}, {7, 1}, {7, 2}, {0, 1}, {1, 1}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeGrid g = EmptyGrid();
    for (auto [p, t] : c.cells)
      g[p.x][p.y] = t;
    MatchMap found = Match3Rules::FindMatch(g);
    // Compared as text, so that a failure prints both lists of points.
    EXPECT_EQ(Show(Points(found)), Show(c.expected));
    for (const auto& e : found)
      EXPECT_EQ(e.type, g[e.point.x][e.point.y]) << e.point.ToString();
  }
}

TEST(Match3RulesTest, MatchScanAgreesWithARunCheckOnRandomGrids) {
  engine::Random rng(7);
  for (int i = 0; i < 300; ++i) {
    TypeGrid g = RandomGrid(rng);
    // Only whether a run exists is compared here; which cells are listed, and in what order, is
    // left to the table above.
    EXPECT_EQ(Match3Rules::FindMatch(g).empty(), !HasRun(g));
  }
}

// Four colours in 2 x 2 blocks of alternation: no swap ever lines up three.
TypeGrid GridWithoutMoves() {
  TypeGrid g{};
  // Even rows read 1, 2, 1, 2 and odd rows 3, 4, 3, 4. A swap inside a row makes pairs at best, as
  // 1 2 1 2 becomes 2 1 1 2, and a tile moved to another row or column meets no two neighbours of
  // its own type in line.
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      g[x][y] = static_cast<T>(1 + x % 2 + 2 * (y % 2));
  return g;
}

TEST(Match3RulesTest, HintIsEmptyOnAGridWithoutMoves) {
  TypeGrid g = GridWithoutMoves();
  ASSERT_TRUE(Match3Rules::FindMatch(g).empty());
  EXPECT_TRUE(Match3Rules::FindHint(g).empty());
}

TEST(Match3RulesTest, HintListsTheSwapsThatMakeAMatchWithTheirTypesAfterTheSwap) {
  TypeGrid g = GridWithoutMoves();
  // Columns 3 and 5 read Violet, Blue, Violet from the top, rows 0 and 2 have Violets on both
  // sides of column 4: a Violet at (4, 1) completes any of them. Horizontal swaps come first,
  // and each slot carries the type it would hold after its swap.
  g[4][1] = T::Violet;
  MatchMap hints = Match3Rules::FindHint(g);
  // (4, 1) takes part in all four swaps but is listed once, with the type from the first: Blue,
  // which comes over from (3, 1). The vertical swaps would have put Red there.
  EXPECT_EQ(Show(Points(hints)), "(3, 1)(4, 1)(5, 1)(4, 0)(4, 2)");
  ASSERT_EQ(hints.size(), 5);
  EXPECT_EQ(hints[0].type, T::Violet);
  EXPECT_EQ(hints[1].type, T::Blue);
  EXPECT_EQ(hints[2].type, T::Violet);
}

// The hint must find a productive swap exactly when one exists, and every point it lists must
// belong to one.
TEST(Match3RulesTest, HintFindsASwapWheneverOneExists) {
  engine::Random rng(11);
  int withMoves = 0, without = 0;
  for (int i = 0; i < 400; ++i) {
    TypeGrid g = RandomGrid(rng);
    // Grids near one without moves too, so that both outcomes turn up.
    if (i % 2) {
      g = GridWithoutMoves();
      // Changes none, one or two cells. With none the grid surely has no move, and a type of 0
      // puts in an empty cell.
      for (int k = rng.Range(0, 3); k > 0; --k)
        g[rng.Range(0, W)][rng.Range(0, H)] = static_cast<T>(rng.Range(0, 7));
    }
    // A run already on the grid would make almost any swap look productive, so such grids are left
    // out.
    if (HasRun(g)) continue;
    bool exists = false;
    std::vector<TilePoint> productive;
    // Tries the swap on a copy, so that each trial starts from the same grid, and records both
    // ends if a run appears.
    auto trial = [&](TilePoint a, TilePoint b) {
      TypeGrid s = g;
      std::swap(s[a.x][a.y], s[b.x][b.y]);
      if (!HasRun(s)) return;
      exists = true;
      productive.push_back(a);
      productive.push_back(b);
    };
    for (int x = 0; x < W; ++x)
      for (int y = 0; y < H; ++y) {
        // Right and down neighbours only, which visits each neighbouring pair once.
        if (x + 1 < W) trial({x, y}, {x + 1, y});
        if (y + 1 < H) trial({x, y}, {x, y + 1});
      }
    MatchMap hints = Match3Rules::FindHint(g);
    EXPECT_EQ(hints.empty(), !exists);
    // Checks that nothing wrong is listed, not that every productive swap is.
    for (const auto& e : hints)
      EXPECT_NE(std::find(productive.begin(), productive.end(), e.point), productive.end());
    (exists ? withMoves : without)++;
  }
  // Both outcomes must have turned up, or one half of the comparison would have passed without
  // being tried.
  EXPECT_GT(withMoves, 0);
  EXPECT_GT(without, 0);
}

TEST(Match3RulesTest, GravityCarriesEmptySlotsToTheTopAndKeepsTheOrderBelow) {
  const std::vector<std::vector<T>> columns = {
      {T::Red, T::Empty, T::Violet, T::Empty, T::Green, T::Blue, T::Empty, T::Gold},
      {T::Empty, T::Empty, T::Empty, T::Red, T::Violet, T::Green, T::Blue, T::Gold},
      {T::Red, T::Violet, T::Green, T::Blue, T::Gold, T::Empty, T::Empty, T::Empty},
      {T::Red, T::Violet, T::Green, T::Blue, T::Gold, T::Purple, T::Red, T::Violet},
  };
  TypeGrid g = EmptyGrid();
  for (size_t x = 0; x < columns.size(); ++x)
    for (int y = 0; y < H; ++y)
      g[x][y] = columns[x][y];
  TypeGrid after = g;
  // The swaps are carried out in the order given, since a later one can depend on where an earlier
  // one left an empty slot. Each must join two neighbours in one column, with the lower slot
  // first.
  for (auto [a, b] : Match3Rules::GravitySwaps(g)) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y + 1);
    std::swap(after[a.x][a.y], after[b.x][b.y]);
  }
  for (size_t x = 0; x < columns.size(); ++x) {
    std::vector<T> kept;
    for (T t : columns[x])
      if (t != T::Empty) kept.push_back(t);
    int empties = H - static_cast<int>(kept.size());
    // The first column holds 3 empties and 5 colours, so rows 0 to 2 must be empty and row 3 must
    // hold kept[0], its Red.
    for (int y = 0; y < H; ++y)
      EXPECT_EQ(after[x][y], y < empties ? T::Empty : kept[y - empties]) << x << "," << y;
  }
}

TEST(Match3RulesTest, GravityLeavesFullColumnsAndRunsAtTheTopAlone) {
  TypeGrid g = GridWithoutMoves();
  EXPECT_TRUE(Match3Rules::GravitySwaps(g).empty());
  // Only slots of the emptied top rows change places.
  g[3][0] = g[3][1] = g[3][2] = T::Empty;
  // The first slot is the lower of the two, so this limit covers both. Swaps among the three empty
  // slots are allowed, as they change nothing.
  for (auto [a, b] : Match3Rules::GravitySwaps(g))
    EXPECT_LT(a.y, 3);
}

TEST(Match3RulesTest, GridTextRoundTripsAndBadRowsAreNamed) {
  const std::vector<std::string> rows = {"12345612", "23456123", "00000000", "61616161",
                                         "12121212", "34343434", "56565656", "11221122"};
  TypeGrid g{};
  std::string error;
  ASSERT_TRUE(Match3Rules::ParseRows(rows, g, error)) << error;
  // Text is addressed by row and then column, the grid the other way round: g[0][1] is the first
  // digit of the second row, a 2.
  EXPECT_EQ(g[0][1], T::Violet);  // column 0 of the second row
  EXPECT_EQ(g[7][0], T::Violet);
  EXPECT_EQ(g[3][2], T::Empty);
  EXPECT_EQ(Match3Rules::RowsOf(g), rows);

  struct Bad {
    std::vector<std::string> rows;
    const char* mentions;
  };
  std::vector<std::string> shortRow = rows, badDigit = rows;
  shortRow[5] = "1234567";
  // The row has the right length, but its 7 is above the highest type digit, 6.
  badDigit[2] = "12345671";
  const Bad bad[] = {{{"12345612"}, "got 1 rows"},
                     {shortRow, "row 5 \"1234567\""},
                     {badDigit, "row 2 \"12345671\""}};
  for (const Bad& b : bad) {
    // Starts as a valid grid, so the last check shows that a failed parse writes nothing, not even
    // the good rows before the bad one.
    TypeGrid untouched = g;
    error.clear();
    EXPECT_FALSE(Match3Rules::ParseRows(b.rows, untouched, error));
    EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
    EXPECT_EQ(Match3Rules::RowsOf(untouched), rows);
  }
}

}  // namespace
