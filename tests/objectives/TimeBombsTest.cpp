#include "board/Tile.h"
#include "combat/DamageRules.h"
#include "tests/objectives/ObjectivesFixture.h"

namespace {

class TimeBombsTest : public ObjectivesFixture {
 protected:
  void SetUp() override {
    StartLevel(false, true);
    StartBattle({{"Soldier", 9, 1000, 20}});
    hero->Defence = 0;  // every blow lands whole, so its size tells the rules apart
  }
  struct Placed {
    int column, row, turns;
  };
  // The test's bombs instead of the level's; the level's others count as gone already, so the
  // bombs on the board are exactly the open ones, as in play.
  void Place(const std::vector<Placed>& bombs) {
    Clear();
    for (const Placed& b : bombs) {
      SetCode(b.column, b.row, TileCode::TimeBomb);
      At(b.column, b.row)->WaitTurns = b.turns;
    }
    gm->DeactiveBombs = gm->TimeBombs - static_cast<int>(bombs.size());
  }
  // A counted move far from the bombs: three yellow tiles in the bottom rows of columns 0-1.
  void Move() {
    WaitForBoard();
    Chain({{1, 0}, {0, 0}, {0, 1}});
  }
};

TEST_F(TimeBombsTest, ABombAtTwoShowsOneAfterAMoveAndExplodesOnTheNextHurtingTheHero) {
  Place({{4, 4, 2}});
  Tile* bomb = At(4, 4);
  Move();
  Seconds(0.6);
  EXPECT_EQ(bomb->WaitTurns, 1);
  EXPECT_EQ(bomb->GetTileType(), TileCode::TimeBomb);
  Frames(1);
  Move();
  Seconds(0.6);
  EXPECT_EQ(gm->DeactiveBombs, 3);
  EXPECT_TRUE(View().bombs.empty()) << "the bomb's place is refilled";
  EXPECT_EQ(Plays("BombSFX"), 0) << "no clip set in this fixture";
  float before = hero->Health;
  Seconds(2.2);
  const float top = Enemy().MaxAttackPower;
  EXPECT_LE(hero->Health, before - DamageRules::LowestRoll(top));
  EXPECT_GE(hero->Health, before - top);
  EXPECT_FALSE(gm->DamageFromBomb) << "the hit was the bomb's";
}

TEST_F(TimeBombsTest, TheHerosShieldTakesTheBombHitAsItTakesABlow) {
  Place({{4, 4, 1}});
  WaitForBoard();
  // The move that sets the bomb off is a defence chain of four: it raises the shield first.
  Chain({{1, 0}, {0, 0}, {0, 1}, {0, 2}}, TileCode::Defence);
  ASSERT_TRUE(gm->IsDefence);
  ASSERT_EQ(gm->DefenceTileCount, 4);
  float before = hero->Health;
  Seconds(2.8);
  const float top = Enemy().MaxAttackPower;
  const float leak = DamageRules::ShieldLetsThrough(4);
  EXPECT_LE(hero->Health, before - leak * DamageRules::LowestRoll(top));
  EXPECT_GE(hero->Health, before - leak * top);
  EXPECT_FALSE(gm->IsDefence) << "the shield is spent";
}

TEST_F(TimeBombsTest, TwoBombsExplodeOnOneMoveBothCountedTheFirstHitIsTheBombs) {
  Place({{3, 4, 1}, {5, 3, 1}});
  Move();
  Seconds(0.6);
  EXPECT_EQ(gm->DeactiveBombs, 3);
  EXPECT_TRUE(View().bombs.empty());
  float before = hero->Health;
  Seconds(2.2);
  EXPECT_LE(hero->Health, before - 2 * DamageRules::LowestRoll(Enemy().MaxAttackPower));
}

TEST_F(TimeBombsTest, DefusedAndExplodedBombsCountTogetherAndTheThirdLowersTheShield) {
  shield->SetActive(true);
  Place({{2, 0, 9}, {4, 4, 1}, {5, 2, 9}});
  Until([&] { return gm->DeactiveBombs == 1; }, 1.1);
  EXPECT_EQ(gm->DeactiveBombs, 1) << "the bomb in the bottom row is defused within a second";
  Move();
  Seconds(0.6);
  Frames(1);
  EXPECT_EQ(bombText->text, "2/3") << "the second exploded";
  EXPECT_TRUE(shield->ActiveSelf());
  EXPECT_FALSE(gm->TimeBombsOK);
  WaitForBoard();
  Chain({{4, 0}, {5, 0}, {5, 1}});  // the third falls to the bottom row
  Until([&] { return bombText->text == "3/3"; }, 3);
  EXPECT_EQ(bombText->text, "3/3");
  EXPECT_TRUE(gm->TimeBombsOK);
  EXPECT_FALSE(shield->ActiveSelf());
}

TEST_F(TimeBombsTest, BombsClearedByAChainOfTheirOwnCountAsGone) {
  Place({{2, 3, 9}, {2, 4, 9}, {2, 5, 9}});
  Chain({{2, 3}, {2, 4}, {2, 5}}, TileCode::TimeBomb);
  Until([&] { return gm->DeactiveBombs == 3; }, 1.1);
  EXPECT_EQ(gm->DeactiveBombs, 3);
}

TEST_F(TimeBombsTest, ABombPutBackByARebuildKeepsItsCountAndKeepsCounting) {
  Place({{3, 4, 6}});
  Seconds(1.1);  // recorded
  ASSERT_EQ(gm->BombTurns[0], 6);
  gm->ResetPuzzle();
  std::vector<Objectives::Piece> back = View().bombs;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].waitTurns, 6);
  EXPECT_EQ(back[0].column, 3);
  EXPECT_EQ(back[0].row, 4);
  // The rebuilt board's codes are random: give it the test's own, the bomb where it came back.
  Place({{3, 4, 6}});
  Move();
  Seconds(0.6);
  EXPECT_EQ(View().bombs.at(0).waitTurns, 5);
}

TEST_F(TimeBombsTest, ATapBombClearsItselfAndItsNeighboursButNotKeysOrTimeBombs) {
  Place({{4, 2, 7}});
  SetCode(3, 2, TileCode::TapBomb);
  SetCode(2, 1, TileCode::Key);
  const float turns = gm->BasePlayerTurns;
  gm->BombExplode(At(3, 2)->ID);
  // Neighbours of (3,2), an odd column: (4,2) (4,1) (2,2) (2,1) (3,1) (3,3).
  std::vector<int> listed;
  for (auto& tile : gm->DirectBombLineTiles)
    listed.push_back(tile->ID);
  EXPECT_EQ(listed.size(), 5u) << "the bomb and four neighbours: the key and the time bomb stay";
  EXPECT_EQ(CellsOf(TileCode::TapBomb).size(), 0u);
  EXPECT_EQ(CellsOf(TileCode::Key).size(), 1u);
  EXPECT_EQ(View().bombs.size(), 1u);
  EXPECT_TRUE(gm->IsRemovingTimeBomb);
  SetCode(0, 5, TileCode::TapBomb);
  gm->BombExplode(At(0, 5)->ID);
  EXPECT_EQ(CellsOf(TileCode::TapBomb).size(), 1u) << "a second tap bomb within the second waits";
  Seconds(1.05);
  EXPECT_FALSE(gm->IsRemovingTimeBomb);
  EXPECT_EQ(gm->BasePlayerTurns, turns) << "not a move";
}

}  // namespace
