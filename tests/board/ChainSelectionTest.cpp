#include <gtest/gtest.h>

#include <cmath>

#include "board/TileCode.h"
#include "tests/board/BoardFixture.h"

namespace {

using ChainSelectionTest = BoardFixture;

std::vector<int> ChainIds(const GameManager& gm) {
  std::vector<int> ids;
  for (auto& tile : gm.choiceList)
    ids.push_back(tile ? tile->ID : -1);
  return ids;
}

int ShownSegments(const Polyline& line) {
  int n = 0;
  for (auto& segment : line.lines)
    n += segment && segment->enabled;
  return n;
}

TEST_F(ChainSelectionTest, ATileExactlyAtTheThresholdJoinsOneFartherDoesNot) {
  FillWithoutChains();
  SetCode(2, 2, TileCode::Green);
  SetCode(3, 2, TileCode::Green);
  float gap = engine::Vec3::Distance(WorldOf(2, 2), WorldOf(3, 2));

  gm->BaseDistance = std::nextafter(gap, 0.0f);
  Offer({{2, 2}, {3, 2}});
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{14}));

  Release();
  gm->BaseDistance = gap;
  Offer({{2, 2}, {3, 2}});
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{14, 20}));
  EXPECT_EQ(gm->oldType, TileCode::Green);
  EXPECT_TRUE(At(3, 2)->isMove);
  EXPECT_TRUE(At(3, 2)->IsChoiced);
}

TEST_F(ChainSelectionTest, OnlyNeighboursOfTheChainsCodeJoin) {
  FillWithoutChains();
  for (auto [x, y] : {std::pair{2, 2}, {2, 3}, {4, 3}})
    SetCode(x, y, TileCode::Yellow);
  SetCode(3, 3, TileCode::Heal);
  Offer({{2, 2}, {2, 3}, {4, 3}});  // (4,3) is two columns away
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{14, 15}));
  Offer({{3, 3}});  // a neighbour of another code leaves the chain as it is
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{14, 15}));
  EXPECT_FALSE(At(3, 3)->IsChoiced);
  Offer({{2, 2}});  // already in the chain
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{14, 15}));
}

TEST_F(ChainSelectionTest, EnteringAnEarlierTileCutsTheChainBack) {
  FillWithoutChains();
  for (int y = 0; y < 4; ++y)
    SetCode(0, y, TileCode::Purple);
  Offer({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
  ASSERT_EQ(gm->choiceList.size(), 4u);
  EXPECT_EQ(ShownSegments(*gm->polyLine), 3);

  At(0, 1)->OnPointerEnter({});
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{0, 1}));
  for (int y : {2, 3}) {
    EXPECT_FALSE(At(0, y)->IsChoiced);
    EXPECT_FALSE(At(0, y)->isMove);
    EXPECT_FALSE(At(0, y)->ChoiceAnim->ActiveSelf());
  }
  // The line keeps its old segments, and the last added place is not taken again at once.
  EXPECT_EQ(ShownSegments(*gm->polyLine), 3);
  EXPECT_EQ(gm->oldY, 3);
  Offer({{0, 3}});
  EXPECT_EQ(gm->choiceList.size(), 2u);
  Offer({{0, 2}});
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{0, 1, 2}));
  // Two segments redrawn, the third still shown from before the cut.
  EXPECT_EQ(ShownSegments(*gm->polyLine), 3);
}

TEST_F(ChainSelectionTest, LineShowsOneSegmentPerPairOfChainTiles) {
  FillWithoutChains();
  SetCode(5, 1, TileCode::Defence);
  SetCode(5, 2, TileCode::Defence);
  Offer({{5, 1}});
  EXPECT_EQ(ShownSegments(*gm->polyLine), 0);
  Offer({{5, 2}});
  ASSERT_EQ(ShownSegments(*gm->polyLine), 1);
  // The segment joins the two centres (the board root sits at the origin).
  EXPECT_NEAR(engine::Vec3::Distance(gm->polyLine->lines[0]->start * (1 / gm->polyLine->scale),
                                     WorldOf(5, 1)),
              0, 1e-3f);
}

TEST_F(ChainSelectionTest, RemoveLastWorksOncePerChain) {
  FillWithoutChains();
  for (int y = 0; y < 3; ++y)
    SetCode(6, y, TileCode::Green);
  Offer({{6, 0}, {6, 1}, {6, 2}});
  gm->RemoveLast();
  gm->RemoveLast();
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{36, 37}));
  EXPECT_FALSE(At(6, 2)->isMove);
  Release();
  EXPECT_FALSE(gm->LastRemoved);
}

TEST_F(ChainSelectionTest, ARebuildMidDragDropsTheChainAndItsLine) {
  FillWithoutChains();
  for (int y = 0; y < 3; ++y)
    SetCode(6, y, TileCode::Green);
  Offer({{6, 0}, {6, 1}, {6, 2}});
  ASSERT_EQ(ShownSegments(*gm->polyLine), 2);
  gm->ResetPuzzle();
  EXPECT_EQ(ShownSegments(*gm->polyLine), 0);
  Offer({{0, 0}});  // the dropped chain takes no tile of the new board
  EXPECT_EQ(ChainIds(*gm), (std::vector<int>{-1, -1, -1}));
}

TEST_F(ChainSelectionTest, KeysAndTapBombsFreezeTheDrag) {
  FillWithoutChains();
  SetCode(1, 1, TileCode::Key);
  Offer({{1, 1}});
  EXPECT_TRUE(GameManager::IsTileKey);
  At(1, 1)->OnPointerUp({});
  EXPECT_FALSE(GameManager::IsTileKey);
  SetCode(1, 2, TileCode::TapBomb);
  At(1, 2)->OnPointerUp({});
  EXPECT_TRUE(GameManager::IsTileKey);  // the explosion holds the drag until the next release
  At(1, 2)->SetTileType(TileCode::Yellow);
  At(1, 2)->OnPointerUp({});
  EXPECT_FALSE(GameManager::IsTileKey);
}

}  // namespace
