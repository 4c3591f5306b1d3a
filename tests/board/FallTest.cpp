#include <gtest/gtest.h>

#include <cmath>

#include "board/TileCode.h"
#include "engine/PlayerPrefs.h"
#include "tests/board/BoardFixture.h"

namespace {

using BoardRules::Cell;

// Hidden or still, then one step a frame.
const int kFallFrames =
    static_cast<int>(std::lround(Tile::kHiddenBeforeFall / engine::kFixedStep)) + Tile::kFallSteps;

// The board in the scene's pixel units, where a fall takes several steps to arrive.
class FallTest : public BoardFixture {
 protected:
  void SetUp() override { Build(Mode::Pixels); }
  void ClearBottomTile(int column) {
    At(column, 0)->isMove = true;
    BoardTestAccess::SortAllColumns(*gm);
  }
  void ExpectEveryTileOnItsGridPlace() {
    for (int c = 0; c < gm->totalCols; ++c)
      for (int r = 0; r < gm->totalRows; ++r) {
        engine::Vec3 at = At(c, r)->gameObject().localPosition;
        EXPECT_EQ(at.y, gm->cellSize.y * static_cast<float>(r)) << "tile " << c << "," << r;
        EXPECT_EQ(at.x, 0) << "tile " << c << "," << r;
        for (Cell n : BoardRules::NeighbourCells({c, r}, gm->totalCols, gm->totalRows))
          EXPECT_LT(engine::Vec3::Distance(WorldOf(c, r), WorldOf(n.x, n.y)), gm->BaseDistance)
              << c << "," << r << " and " << n.x << "," << n.y << " are no longer neighbours";
      }
  }
};

// The fall started last decides where a tile ends, however the two overlap; 55 frames apart the
// first fall would end while the second still waits hidden.
TEST_F(FallTest, OverlappingSortsLeaveEveryTileOnItsGridPlace) {
  for (int apart : {0, 1, 2, 3, 55}) {
    SCOPED_TRACE(testing::Message() << "sorts " << apart << " frames apart");
    FillWithoutChains();
    for (int y = 0; y < 3; ++y)
      SetCode(6, y, TileCode::Yellow);  // a spare chain: the fall's end keeps the board
    gm->TilesAreMoving = true;          // as a counted move sets it
    ClearBottomTile(3);
    Frames(apart);
    ClearBottomTile(3);
    int frames = 0;
    while (gm->TilesAreMoving && frames < 200) {
      Frames(1);
      ++frames;
    }
    // Only the later fall's end opens the board again.
    EXPECT_EQ(frames, kFallFrames);
    ExpectEveryTileOnItsGridPlace();

    // Grid neighbours across the fallen column make a chain right after the fall.
    FillWithoutChains();
    std::vector<Cell> chain = {{2, 0}, {3, 1}, {4, 0}};  // up and down again
    for (Cell c : chain)
      SetCode(c.x, c.y, TileCode::Green);
    int moves = engine.Prefs().GetInt("Moves");
    Offer(chain);
    EXPECT_EQ(gm->choiceList.size(), 3u);
    Release();
    EXPECT_EQ(engine.Prefs().GetInt("Moves"), moves + 1);
    Seconds(3);  // the fall's end, and a rebuild if the refill left no chain
  }
}

}  // namespace
