/*
 * Checks which tiles a hint lights and how many glows it lays on them. Each test starts from a
 * board without chains and paints in the codes it needs, so every lit tile can be traced to them.
 * A hint dims the rest of the board, which is why the tests count white tiles as well as glow
 * objects.
 */
#include <gtest/gtest.h>

#include "board/Glow.h"
#include "board/TileCode.h"
#include "engine/PlayerPrefs.h"
#include "tests/board/BoardFixture.h"

namespace {

using BoardRules::Cell;

class HintTest : public BoardFixture {
 protected:
  // Only pure white counts as lit; a tile in the disabled colour does not.
  bool Lit(Cell c) { return At(c.x, c.y)->TileColor() == engine::Color::White(); }
  int Glows(Cell c) { return GlowsAt(WorldOf(c.x, c.y)); }
  int LitCount() {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 6; ++y)
        n += Lit({x, y});
    return n;
  }
};

TEST_F(HintTest, OnePossibleChainIsLitWithTwoGlowsPerTile) {
  FillWithoutChains();
  const Cell path[] = {{2, 1}, {2, 2}, {2, 3}};  // the ends are two rows apart
  for (Cell c : path)
    SetCode(c.x, c.y, TileCode::Yellow);
  gm->ShowHintOnad();
  EXPECT_TRUE(gm->MatchAvailable);
  EXPECT_EQ(LitCount(), 3);
  for (Cell c : path) {
    EXPECT_TRUE(Lit(c));
    EXPECT_EQ(Glows(c), 2);
  }
  EXPECT_EQ(At(0, 0)->TileColor(), gm->DisableColor);
  EXPECT_TRUE(gm->HF1 && gm->HF2 && gm->HF3);
}

// The counts match one glow on each tile for every order in which the chain can be drawn. A line
// of three can be drawn from either end, giving 2; three mutual neighbours allow 3 * 2 * 1 = 6
// orders.
TEST_F(HintTest, ThreeMutualNeighboursCarrySixGlowsEach) {
  FillWithoutChains();
  const Cell triangle[] = {{2, 2}, {2, 3}, {3, 3}};
  for (Cell c : triangle)
    SetCode(c.x, c.y, TileCode::Green);
  gm->ShowHintOnad();
  for (Cell c : triangle)
    EXPECT_EQ(Glows(c), 6);
}

TEST_F(HintTest, KeysAreNeverLit) {
  FillWithoutChains();
  for (int y = 0; y < 3; ++y)
    SetCode(4, y, TileCode::Key);
  gm->ShowHintOnad();
  EXPECT_EQ(LitCount(), 0);
  EXPECT_TRUE(engine.FindObjectsOfType<Glow>().empty());
}

TEST_F(HintTest, TheFreeHintWorksOnce) {
  FillWithoutChains();
  for (int y = 0; y < 3; ++y)
    SetCode(0, y, TileCode::Yellow);
  gm->ShowHint();
  EXPECT_EQ(engine.Prefs().GetInt("ShowHint"), 1);
  size_t glows = engine.FindObjectsOfType<Glow>().size();
  // Three tiles with two glows each. The second call must leave this number alone.
  EXPECT_EQ(glows, 6u);
  gm->ShowHint();
  EXPECT_EQ(engine.FindObjectsOfType<Glow>().size(), glows);
}

TEST_F(HintTest, ResetColorsLightsTheLessonTiles) {
  FillWithoutChains();
  gm->ShowHintOnad();
  EXPECT_EQ(LitCount(), 0);
  gm->ResetColors();  // no lesson tiles yet: nothing changes
  EXPECT_EQ(LitCount(), 0);
  // Every tile is made a lesson tile, so all 7 * 6 = 42 must turn white.
  gm->TutTile = gm->t;
  gm->ResetColors();
  EXPECT_EQ(LitCount(), 42);
}

}  // namespace
