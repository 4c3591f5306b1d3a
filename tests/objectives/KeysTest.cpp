/*
 * Follows the keys of a level from their placement to the lifting of the enemy's shield. A key
 * counts once it rests in the bottom row, row 0, and a timed check finds it there, so the tests
 * lay out a few tiles by hand and run the engine until the counter moves. They also cover a
 * rebuild of the puzzle, which puts uncollected keys back from the positions recorded in KeysPos.
 */
#include <set>

#include "tests/objectives/ObjectivesFixture.h"

namespace {

class KeysTest : public ObjectivesFixture {
 protected:
  void SetUp() override { StartLevel(true, false); }
};

TEST_F(KeysTest, KeysStartAboveTheBottomRowInThreeColumnsAndTheCounterReadsNone) {
  Frames(1);
  EXPECT_EQ(keyText->text, "0/3");
  // Placement is random, so it is repeated 40 times. Round 0 checks the keys the level started
  // with; later rounds reset the key count and the column marks before they call AddKeys again.
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {  // place again with fresh draws
      Clear();
      gm->GeneratedKeys = 0;
      for (auto& line : gm->lineList)
        line->KeyAvailable = false;
      gm->AddKeys();
    }
    std::vector<BoardRules::Cell> keys = CellsOf(TileCode::Key);
    ASSERT_EQ(keys.size(), 3u);
    std::set<int> columns;
    for (auto c : keys) {
      EXPECT_GE(c.y, 1);
      columns.insert(c.x);
    }
    EXPECT_EQ(columns.size(), 3u);
  }
}

TEST_F(KeysTest, AKeyFallsToTheBottomWhenTheTilesBelowAreClearedAndIsCollectedWithinASecond) {
  Clear();
  SetCode(3, 2, TileCode::Key);
  const int keyId = At(3, 2)->ID;
  // Two of the chained tiles lie under the key in column 3, so it drops from row 2 to row 0; the
  // tile at (2, 0) only makes the chain three long.
  Chain({{2, 0}, {3, 0}, {3, 1}});
  Tile* key = At(3, 0);
  // The grid changes before the picture does: the cell already holds the key while its
  // localPosition is still on the way down.
  EXPECT_EQ(key->ID, keyId) << "the key takes row 0 at once and falls there";
  Until([&] { return key->gameObject().localPosition.y == 0; });
  EXPECT_EQ(gm->CollectedKeys, 0) << "not while it is still falling";
  double waited = Until([&] { return gm->CollectedKeys == 1; });
  EXPECT_LE(waited, 1.0 + engine::kFixedStep);
  Frames(1);
  EXPECT_EQ(keyText->text, "1/3");
  EXPECT_TRUE(CellsOf(TileCode::Key).empty());
  Until([&] { return !gm->TilesAreMoving; });
  EXPECT_TRUE(TileCode::IsColour(At(3, 5)->GetTileType())) << "the key's place refilled from above";
  EXPECT_NE(At(3, 0)->GetTileType(), TileCode::Key);
  EXPECT_EQ(gm->lineList[3]->items.size(), 6u);
}

TEST_F(KeysTest, TwoKeysInTheBottomRowAreCollectedOneSecondApart) {
  Clear();
  SetCode(1, 0, TileCode::Key);
  SetCode(4, 0, TileCode::Key);
  double first = Until([&] { return gm->CollectedKeys == 1; }, 2);
  ASSERT_EQ(gm->CollectedKeys, 1);
  double second = Until([&] { return gm->CollectedKeys == 2; }, 2);
  EXPECT_LE(first, 1.0 + engine::kFixedStep);
  // Each check collects one key, so the second waits a full second more; the tolerance is one and
  // a half frames.
  EXPECT_NEAR(second, 1.0, 1.5 / 60);
}

TEST_F(KeysTest, ARebuildPutsTheOpenKeysBackWhereTheyWereLastSeen) {
  Seconds(1.1);  // the positions have been recorded once
  std::vector<BoardRules::Cell> placed = CellsOf(TileCode::Key);
  ASSERT_EQ(placed.size(), 3u);
  gm->CollectedKeys = 1;  // the first key in scene order reached the bottom
  SetCode(placed[0].x, placed[0].y, TileCode::Heal);
  Seconds(1);
  std::vector<engine::Vec3> recorded = {WorldOf(placed[1].x, placed[1].y),
                                        WorldOf(placed[2].x, placed[2].y)};
  gm->ResetPuzzle();
  std::vector<BoardRules::Cell> back = CellsOf(TileCode::Key);
  ASSERT_EQ(back.size(), 2u);
  for (size_t i = 0; i < back.size(); ++i)
    EXPECT_LT((WorldOf(back[i].x, back[i].y) - recorded[i]).SqrMagnitude(), 1e-6f);
  // A key that found no place would be counted two seconds after the rebuild, so the count is read
  // only after that moment.
  Seconds(2.1);
  EXPECT_EQ(gm->CollectedKeys, 1) << "both found their place; none counts as collected";
}

TEST_F(KeysTest, AKeyWithNoPlaceToComeBackToCountsAsCollected) {
  Seconds(1.1);
  gm->KeysPos[2] = {-5000, -5000, 0};  // never a tile there
  gm->ResetPuzzle();
  EXPECT_EQ(CellsOf(TileCode::Key).size(), 2u);
  Seconds(1.9);
  EXPECT_EQ(gm->CollectedKeys, 0);
  Seconds(0.2);
  EXPECT_EQ(gm->CollectedKeys, 1) << "the lost one, two seconds after the rebuild";
}

TEST_F(KeysTest, TheShieldLiftsInTheFrameTheCounterShowsTheThirdKey) {
  Clear();
  gm->CollectedKeys = 2;
  shield->SetActive(true);
  SetCode(5, 0, TileCode::Key);
  // The shield must be up before each frame until the text changes; the limit of 120 frames keeps
  // a failure from looping for ever.
  for (int i = 0; i < 120 && keyText->text != "3/3"; ++i) {
    EXPECT_TRUE(shield->ActiveSelf());
    Frames(1);
  }
  EXPECT_EQ(keyText->text, "3/3");
  EXPECT_FALSE(shield->ActiveSelf());
  EXPECT_TRUE(gm->KeysOK);
  gm->EnemyAttack();  // the enemy's attack shows its shield only while the objective is open
  Seconds(2);
  EXPECT_FALSE(shield->ActiveSelf());
}

TEST_F(KeysTest, ACollectionWaitsForTheChainUnderTheFinger) {
  Clear();
  SetCode(1, 0, TileCode::Key);
  SetCode(4, 0, TileCode::Yellow);
  SetCode(4, 1, TileCode::Yellow);
  Offer({{4, 0}, {4, 1}});  // still held
  // Two seconds is longer than a resting key normally waits, so the count stays at 0 only because
  // the chain is held. After the release the key is collected within 0.1 s, without a new full
  // wait.
  Seconds(2);
  EXPECT_EQ(gm->CollectedKeys, 0);
  EXPECT_EQ(gm->choiceList.size(), 2u);
  Release();
  Until([&] { return gm->CollectedKeys == 1; }, 0.1);
  EXPECT_EQ(gm->CollectedKeys, 1);
}

}  // namespace
