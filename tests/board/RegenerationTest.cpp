/*
 * Covers what happens when no chain is left, and how a group of equal tiles is cleared without a
 * drag. A search that finds no move shows a panel, and about a second later the board is dealt
 * anew; that deal is searched too and may lead to another. The tests step time to just before and
 * just after that second, and use references that turn false once a tile is destroyed to tell an
 * old board from a new one. Time bombs have to survive the rebuild.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/TileCode.h"
#include "tests/board/BoardFixture.h"

namespace {

using RegenerationTest = BoardFixture;

// Walks the columns instead of the chain, so it also finds tiles cleared without being drawn. A
// set makes the comparison independent of their order.
std::set<int> Lifted(const GameManager& gm) {
  std::set<int> ids;
  for (auto& line : gm.lineList)
    for (auto& tile : line->items)
      if (tile->isMove) ids.insert(tile->ID);
  return ids;
}

TEST_F(RegenerationTest, NoPossibleChainShowsThePanelAndRebuildsASecondLater) {
  FillWithoutChains();
  SetCode(2, 2, TileCode::Green);  // a lone pair is no move
  SetCode(2, 3, TileCode::Green);
  gm->FindMatch();
  EXPECT_FALSE(gm->MatchAvailable);
  EXPECT_TRUE(gm->NomatchPanel->ActiveSelf());
  engine::Ref<Tile> old = At(0, 0);
  // Set by hand so that the check after the rebuild shows the flag being cleared.
  gm->TilesAreMoving = true;

  // 0.95 s and then 1.05 s enclose the delay of one second: the old tile must outlive the first
  // and be gone by the second.
  Seconds(0.95);
  EXPECT_TRUE(old);
  Seconds(0.1);
  EXPECT_FALSE(old);
  EXPECT_FALSE(gm->NomatchPanel->ActiveSelf());
  // Set to 2 s by the rebuild, and counted down by the battle's frame step since.
  EXPECT_GT(gm->RegenTimer, 1.9f);
  EXPECT_LE(gm->RegenTimer, 2.0f);
  EXPECT_FALSE(gm->TilesAreMoving);
  ASSERT_EQ(gm->lineList.size(), 7u);
  EXPECT_EQ(At(0, 0)->ID, 0);
  // Counts the columns in the scene as well as in the list; old ones left behind would make more
  // than seven.
  EXPECT_EQ(engine.FindObjectsOfType<Line>().size(), 7u);
  ASSERT_EQ(gm->t.size(), 42u);
  EXPECT_EQ(gm->t[0].Get(), At(0, 0));
}

// With no distance counting as adjacent, every board the rebuild deals is dead.
TEST_F(RegenerationTest, ADeadRebuildIsItselfRebuilt) {
  float adjacent = gm->BaseDistance;
  gm->BaseDistance = 0;
  gm->ResetPuzzle();
  EXPECT_FALSE(gm->MatchAvailable);
  EXPECT_TRUE(gm->NomatchPanel->ActiveSelf());
  engine::Ref<Tile> dealt = At(0, 0);
  Seconds(1.05);
  EXPECT_FALSE(dealt) << "the dead rebuild was not rebuilt";
  EXPECT_TRUE(gm->NomatchPanel->ActiveSelf());

  // Restored while the next rebuild is still pending. With rebuilds near 1 s and 2 s, running on
  // to 2.05 s passes the first deal that can hold a chain.
  gm->BaseDistance = adjacent;
  Seconds(1.0);
  engine::Ref<Tile> live = At(0, 0);
  EXPECT_TRUE(gm->MatchAvailable);
  EXPECT_FALSE(gm->NomatchPanel->ActiveSelf());
  // Twice the rebuild delay, so a rebuild started by mistake would have destroyed the tile by now.
  Seconds(2.0);
  EXPECT_TRUE(live) << "a board with a chain is kept";
}

TEST_F(RegenerationTest, KeysNeverCountAsAMoveTimeBombsDo) {
  for (auto [code, available] : {std::pair{TileCode::Key, false}, {TileCode::TimeBomb, true}}) {
    FillWithoutChains();
    SetCode(4, 1, code);
    SetCode(4, 2, code);
    SetCode(3, 2, code);  // a bent path
    gm->FindMatch();
    EXPECT_EQ(gm->MatchAvailable, available) << code;
  }
}

TEST_F(RegenerationTest, FloodFillClearsExactlyTheConnectedGroup) {
  FillWithoutChains();
  // Seven green tiles; (4,4) touches the group only through (3,4) and (3,3).
  std::vector<BoardRules::Cell> group = {{2, 1}, {2, 2}, {3, 2}, {3, 3}, {2, 4}, {3, 4}, {4, 4}};
  std::set<int> ids;
  for (auto c : group) {
    SetCode(c.x, c.y, TileCode::Green);
    ids.insert(At(c.x, c.y)->ID);
  }
  SetCode(5, 1, TileCode::Green);  // same code, not connected
  BoardTestAccess::DoAutoClear(*gm, At(2, 2));
  // Equal sets prove both halves: no tile of the group is missed, and the lone green at (5,1) is
  // not taken.
  EXPECT_EQ(Lifted(*gm), ids);
  EXPECT_TRUE(gm->choiceList.empty());
}

TEST_F(RegenerationTest, FloodFillFromAKeyClearsNothing) {
  FillWithoutChains();
  SetCode(1, 1, TileCode::Key);
  SetCode(1, 2, TileCode::Key);
  BoardTestAccess::DoAutoClear(*gm, At(1, 1));
  EXPECT_TRUE(Lifted(*gm).empty());
  EXPECT_EQ(At(1, 1)->GetTileType(), TileCode::Key);
}

TEST_F(RegenerationTest, RebuildRestoresTheOpenTimeBombs) {
  gm->HaveTimeBomb = true;
  gm->TimeBombs = 3;
  // 3 - 1 = 2 bombs are still open, so the first two places come back with 4 and 7 turns and the
  // third entry is left out.
  gm->DeactiveBombs = 1;
  // Kept as world positions, because the tiles themselves do not outlive the rebuild; the new tile
  // at the same place becomes the bomb.
  gm->Tpos = {WorldOf(2, 3), WorldOf(5, 0), WorldOf(6, 5)};
  gm->BombTurns = {4, 7, 9};
  gm->ResetPuzzle();
  EXPECT_EQ(At(2, 3)->GetTileType(), TileCode::TimeBomb);
  EXPECT_EQ(At(2, 3)->WaitTurns, 4);
  EXPECT_EQ(At(5, 0)->GetTileType(), TileCode::TimeBomb);
  EXPECT_EQ(At(5, 0)->WaitTurns, 7);
  EXPECT_NE(At(6, 5)->GetTileType(), TileCode::TimeBomb);  // the defused one stays gone
  Seconds(0.2);
  EXPECT_EQ(At(2, 3)->WaitTurns, 4);  // the start value does not overwrite a restored count
}

}  // namespace
