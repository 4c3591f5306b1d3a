#include <gtest/gtest.h>

#include "tests/match3/Match3Fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// No swap on this grid lines up three: colours alternate along every row and column.
const std::vector<std::string> kNoMoves = {"12121212", "34343434", "12121212", "34343434",
                                           "12121212", "34343434", "12121212", "34343434"};

class GameSystemSwapTest : public Match3Fixture {
 protected:
  void SetUp() override {
    Match3Fixture::SetUp();
    SetGrid(kNoMoves);
  }
  Vec3 LocalOf(MatchItem* item) const { return item->gameObject().localPosition; }
  bool Selected(MatchItem* item) const { return gs->curTile.Get() == item; }
  bool Marked(MatchItem* item) const { return item->choice->enabled; }
};

TEST_F(GameSystemSwapTest, SelectionRules) {
  // Tap A, tap B diagonal to A: A's marker hides, nothing is selected, nothing swaps.
  Tap(2, 2);
  EXPECT_TRUE(Selected(At(2, 2)));
  EXPECT_TRUE(Marked(At(2, 2)));
  MatchItem* a = At(2, 2);
  MatchItem* diagonal = At(3, 3);
  Tap(3, 3);
  EXPECT_EQ(gs->curTile.Get(), nullptr);
  EXPECT_FALSE(Marked(a));
  EXPECT_FALSE(Marked(diagonal));
  EXPECT_EQ(gs->swapsMade, 0);

  // Tap A twice: deselected.
  Tap(4, 4);
  Tap(4, 4);
  EXPECT_EQ(gs->curTile.Get(), nullptr);
  EXPECT_FALSE(Marked(At(4, 4)));

  // A release that wobbles a few pixels is still a tap and keeps the selection.
  Press(ScreenOf(5, 5));
  Release(ScreenOf(5, 5) + Vec2{3, -2});
  EXPECT_TRUE(Selected(At(5, 5)));
  Tap(5, 5);
  EXPECT_EQ(gs->curTile.Get(), nullptr);

  // A swipe off the board's edge only clears the selection.
  Swipe(7, 3, {60, 5});
  EXPECT_EQ(gs->curTile.Get(), nullptr);
  EXPECT_FALSE(Marked(At(7, 3)));
  Swipe(0, 0, {0, 60});  // up, off the top row
  EXPECT_EQ(gs->curTile.Get(), nullptr);
  EXPECT_EQ(gs->swapsMade, 0);
  EXPECT_EQ(Rows(), kNoMoves);
}

TEST_F(GameSystemSwapTest, SwipeDirectionPicksTheNeighbour) {
  struct Case {
    Vec2 by;
    TilePoint neighbour;
  };
  const Case cases[] = {
      {{60, 10}, {4, 3}},  {{-60, 10}, {2, 3}}, {{10, 60}, {3, 2}},
      {{10, -60}, {3, 4}}, {{40, 40}, {3, 2}},  {{-40, -40}, {3, 4}},  // a tie goes vertical
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neighbour.ToString());
    MatchItem* a = At(3, 3);
    MatchItem* b = gs->FindTile(c.neighbour);
    Swipe(3, 3, c.by);
    EXPECT_EQ(a->point, c.neighbour);
    EXPECT_EQ(b->point, (TilePoint{3, 3}));
    Seconds(1);  // slides back: the grid has no moves
    EXPECT_EQ(a->point, (TilePoint{3, 3}));
    EXPECT_FALSE(gs->isDoing);
  }
}

TEST_F(GameSystemSwapTest, SwapWithoutAMatchSlidesBackCostsNothingAndTakesNoInputMeanwhile) {
  MatchItem* a = At(1, 4);
  MatchItem* b = At(2, 4);
  Vec3 pa = LocalOf(a), pb = LocalOf(b);
  Tap(1, 4);
  Tap(2, 4);
  ASSERT_TRUE(gs->isDoing);
  EXPECT_EQ(a->point, (TilePoint{2, 4}));
  EXPECT_EQ(gs->cells[2][4], a->cell);
  EXPECT_TRUE(Marked(b));
  Seconds(0.25);
  EXPECT_EQ(LocalOf(a), pb);
  EXPECT_EQ(LocalOf(b), pa);

  // Busy: a tap is dropped and selects nothing.
  Tap(5, 5);
  EXPECT_EQ(gs->curTile.Get(), nullptr);

  Seconds(0.22);  // 0.5 s after the swap: back in the model, sliding home
  EXPECT_EQ(a->point, (TilePoint{1, 4}));
  EXPECT_EQ(gs->cells[1][4], a->cell);
  EXPECT_TRUE(gs->isDoing);
  Tap(5, 5);  // still moving: dropped
  EXPECT_EQ(gs->curTile.Get(), nullptr);
  Seconds(0.2);
  EXPECT_FALSE(gs->isDoing);
  EXPECT_EQ(LocalOf(a), pa);
  EXPECT_EQ(LocalOf(b), pb);
  EXPECT_GT(gs->hintTime, 7.9f);  // the idle hint starts counting again
  EXPECT_EQ(gs->swapsUndone, 1);
  EXPECT_EQ(gs->clearSteps, 0);
  EXPECT_EQ(gs->heroStrikes, 0);
  EXPECT_FLOAT_EQ(Enemy().Health, 100);
  EXPECT_EQ(Rows(), kNoMoves);
  Seconds(0.5);
  EXPECT_FALSE(Marked(a));  // both markers go 1 s after the swap began
  EXPECT_FALSE(Marked(b));
}

// The board is ready 0.7 s after a refused swap began, before the swap's markers go at 1 s: an
// item selected in between keeps its marker, the other one's goes.
TEST_F(GameSystemSwapTest, AnItemSelectedRightAfterARefusedSwapKeepsItsMarker) {
  MatchItem* a = At(1, 4);
  MatchItem* b = At(2, 4);
  Tap(1, 4);
  Tap(2, 4);
  Seconds(0.75);
  ASSERT_FALSE(gs->isDoing);
  Tap(1, 4);
  Seconds(0.5);
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Marked(a));
  EXPECT_FALSE(Marked(b));
}

TEST_F(GameSystemSwapTest, SameColoursSwappedWithoutAMatchAlsoSlideBack) {
  std::vector<std::string> rows = kNoMoves;
  rows[0] = "11212121";  // (0, 0) and (1, 0) are both Red
  SetGrid(rows);
  MatchItem* a = At(0, 0);
  Swipe(0, 0, {50, 0});
  EXPECT_EQ(a->point, (TilePoint{1, 0}));
  Seconds(0.8);
  EXPECT_EQ(a->point, (TilePoint{0, 0}));
  EXPECT_FALSE(gs->isDoing);
  EXPECT_EQ(gs->clearSteps, 0);
}

// Column 0 reads Red, Green, Red, Green, Gold, Green, Purple, Purple from the top; the Purple at
// (1, 5) swapped left makes the run of rows 5 to 7. Column 0 then falls three rows and its Gold
// lands on the bottom row beside two more: the second step of the cascade.
const std::vector<std::string> kCascade = {"12121212", "34343434", "12121212", "34343434",
                                           "62121212", "35343434", "52121212", "56643434"};

TEST_F(GameSystemSwapTest, ClearRefillFromAboveAndACascadeOfTwoSteps) {
  SetGrid(kCascade);
  ASSERT_TRUE(gs->FindMatch(gs->cells).empty());
  std::vector<MatchItem*> cleared = {At(1, 5), At(0, 6), At(0, 7)};  // the Purple run to be
  std::vector<MatchItem*> above = {At(0, 0), At(0, 1), At(0, 2), At(0, 3), At(0, 4)};
  MatchItem* besideRun = At(2, 6);
  // Frames of 1/60 s from the one in which the swap starts: the scan is due 30 frames later,
  // the refill 30 after the clear, the next scan 30 after the refill.
  Swipe(1, 5, {-50, 0});
  Frames(29);
  EXPECT_EQ(gs->clearSteps, 0);
  Frames(1);
  EXPECT_EQ(gs->clearSteps, 1);
  EXPECT_EQ(gs->itemsCleared, 3);
  EXPECT_EQ(gs->heroStrikes, 1);  // the hero strikes at the clear ...
  EXPECT_FLOAT_EQ(Enemy().Health, 100);
  for (MatchItem* item : cleared) {
    EXPECT_TRUE(item->cell->IsEmpty());
    EXPECT_FALSE(item->icon->enabled);
  }
  Frames(30);  // gravity and refill
  for (int i = 0; i < 3; ++i) {
    MatchItem* item = cleared[i];
    EXPECT_EQ(item->point.x, 0);
    EXPECT_LT(item->point.y, 3);
    // Stacked above the column in the order they land, with new colours, shown again.
    EXPECT_EQ(LocalOf(item), GameSystem::SlotPosition(0, item->point.y - 3));
    EXPECT_TRUE(Data::IsColour(item->cell->cellType));
    EXPECT_TRUE(item->icon->enabled);
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(above[i]->point, (TilePoint{0, i + 3}));
  EXPECT_EQ(gs->enemyHits, 0);
  EXPECT_EQ(besideRun->point, (TilePoint{2, 6}));
  Frames(29);
  EXPECT_EQ(gs->clearSteps, 1);
  EXPECT_TRUE(gs->isDoing);
  Frames(1);  // the fall lands and the scan finds the Gold run it made
  for (MatchItem* item : cleared)
    EXPECT_EQ(LocalOf(item), GameSystem::SlotPosition(0, item->point.y));
  EXPECT_EQ(LocalOf(besideRun), GameSystem::SlotPosition(2, 6));
  EXPECT_EQ(gs->clearSteps, 2);
  EXPECT_TRUE(above[4]->cell->IsEmpty());
  EXPECT_TRUE(At(1, 7)->cell->IsEmpty());
  EXPECT_EQ(gs->heroStrikes, 2);
  EXPECT_EQ(gs->enemyHits, 1);
  Frames(41);
  EXPECT_EQ(gs->enemyHits, 1);
  Frames(1);  // ... and the enemy takes each step's blow 0.7 s after its clear
  EXPECT_EQ(gs->enemyHits, 2);
  Frames(1);
  EXPECT_FLOAT_EQ(Enemy().Health, 80);
  Seconds(1.1);
  EXPECT_EQ(gs->clearSteps, 2) << "the refills of this seed make no third run";
  EXPECT_EQ(gs->enemyHits, 2);
  EXPECT_FALSE(gs->isDoing);
  EXPECT_TRUE(gs->FindMatch(gs->cells).empty());
  // The board's model and the items agree again.
  for (auto& tile : gs->tiles)
    EXPECT_EQ(gs->cells[tile->point.x][tile->point.y], tile->cell);
}

TEST_F(GameSystemSwapTest, RunsInTwoPlacesClearInOneStep) {
  std::vector<std::string> rows = kNoMoves;
  rows[0] = "55621212";  // the Gold at (2, 0) ...
  rows[1] = "34566434";  // ... and the Purple below it trade places: two runs at once
  SetGrid(rows);
  ASSERT_TRUE(gs->FindMatch(gs->cells).empty());
  Tap(2, 0);
  Tap(2, 1);
  Frames(30);
  EXPECT_EQ(gs->clearSteps, 1);
  EXPECT_EQ(gs->itemsCleared, 6);
  EXPECT_EQ(Rows()[0].substr(0, 3), "000");
  EXPECT_EQ(Rows()[1].substr(2, 3), "000");
}

}  // namespace
