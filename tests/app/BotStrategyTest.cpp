#include "app/BotStrategy.h"

#include <gtest/gtest.h>

#include "board/TileCode.h"

namespace {

using BotStrategy::BoardTile;
using BotStrategy::Fight;

constexpr float kReach = 1.1f;

// Rows of tiles one unit apart; rows are far enough apart never to touch.
std::vector<BoardTile> Board(const std::vector<std::vector<int>>& rows) {
  std::vector<BoardTile> tiles;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      tiles.push_back({{static_cast<float>(c), 10.0f * static_cast<float>(r), 0},
                       rows[r][c],
                       static_cast<int>(c),
                       static_cast<int>(r)});
  return tiles;
}

int ChosenCode(const std::vector<BoardTile>& tiles, const Fight& fight, size_t* length = nullptr) {
  auto chain = BotStrategy::ChooseChain(tiles, kReach, fight);
  if (length) *length = chain.size();
  return chain.empty() ? -1 : tiles[chain.front()].code;
}

Fight Healthy() {
  Fight f;
  f.heroHealth = f.heroMaxHealth = 200;
  f.heroAttack = 10;
  f.heroDefence = 2;
  f.enemyHealth = 2000;
  f.enemyMaxAttack = 30;
  f.enemy.EnemyName = "Soldier";
  f.movesLeft = 3;
  return f;
}

constexpr int G = TileCode::Green, Y = TileCode::Yellow, P = TileCode::Purple, H = TileCode::Heal,
              D = TileCode::Defence, K = TileCode::Key;

TEST(BotStrategyTest, PrefersTheLongestChainOfAColourTheEnemyDoesNotResist) {
  auto tiles = Board({{G, G, G, G}, {P, P, P, P}, {Y, Y, Y}});
  Fight f = Healthy();
  f.enemy.EnemyName = "Dragon";
  EXPECT_EQ(ChosenCode(tiles, f), P);
  f.enemy.EnemyName = "Soldier";
  EXPECT_EQ(ChosenCode(tiles, f), G);
  f.enemy.GreenPro = true;
  f.enemy.EnemyName = "Mage";
  size_t length = 0;
  EXPECT_EQ(ChosenCode(tiles, f, &length), P);
  EXPECT_EQ(length, 4u);
}

TEST(BotStrategyTest, HealsWhenLowAndAttacksWhenHealthy) {
  auto tiles = Board({{G, G, G, G}, {H, H, H, H}});
  Fight f = Healthy();
  EXPECT_EQ(ChosenCode(tiles, f), G);
  f.heroHealth = 35;
  EXPECT_EQ(ChosenCode(tiles, f), H);
}

TEST(BotStrategyTest, RaisesTheShieldOnlyBeforeTheEnemysBlow) {
  auto tiles = Board({{G, G, G}, {D, D, D, D, D}});
  Fight f = Healthy();
  f.heroHealth = 70;
  EXPECT_EQ(ChosenCode(tiles, f), G);
  f.movesLeft = 1;
  EXPECT_EQ(ChosenCode(tiles, f), D);
  f.heroShieldUp = true;
  f.heroShieldTiles = 5;
  EXPECT_EQ(ChosenCode(tiles, f), G);
}

TEST(BotStrategyTest, FinishesTheEnemyAndSpendsTheShortestChainOnAGuard) {
  auto tiles = Board({{G, G, G}, {P, P, P, P, P}, {H, H, H}});
  Fight f = Healthy();
  f.enemyHealth = 80;  // either attack finishes it, which beats healing a wounded hero
  f.heroHealth = 60;
  EXPECT_NE(ChosenCode(tiles, f), H);
  f.enemyHealth = 2000;
  f.enemyDefending = true;
  f.heroHealth = 200;
  size_t length = 0;
  ChosenCode(tiles, f, &length);
  EXPECT_EQ(length, 3u);
}

TEST(BotStrategyTest, BringsKeysDownWhileTheObjectiveIsOpen) {
  // Column 2 holds a key above a row of yellow; the green chain elsewhere is longer.
  std::vector<BoardTile> tiles = Board({{Y, Y, Y, G, G, G, G, G}});
  tiles.push_back({{2, 10, 0}, K, 2, 1});
  Fight f = Healthy();
  f.objectiveOpen = true;
  EXPECT_EQ(ChosenCode(tiles, f), Y);
}

TEST(BotStrategyTest, DefusesTheBombNearestItsEndAndShieldsAgainstOneThatGoesOff) {
  constexpr int T = TileCode::TimeBomb;
  // A yellow chain under a bomb in column 1, a purple one under a bomb in column 6.
  std::vector<BoardTile> tiles = Board({{G, Y, Y, Y, P, P, P, D, D, D}});
  tiles.push_back({{1, 10, 0}, T, 1, 1, 9});
  tiles.push_back({{6, 10, 0}, T, 6, 1, 3});
  Fight f = Healthy();
  f.objectiveOpen = true;
  EXPECT_EQ(ChosenCode(tiles, f), P);
  // Showing 1, the second bomb goes off after this move whatever it does: the other one is
  // worth chasing, or the shield, when the hero cannot take the blast lightly.
  tiles.back().waitTurns = 1;
  EXPECT_EQ(ChosenCode(tiles, f), Y);
  f.heroHealth = 25;
  EXPECT_EQ(ChosenCode(tiles, f), D);
}

TEST(BotStrategyTest, PressesTheDirectionBombThatBringsTheObjectiveDown) {
  constexpr int B = TileCode::DirectionBomb;
  // Columns 0 to 3, bottom row first; a key stands in row 2 of column 3.
  std::vector<BoardTile> tiles = Board({{B, G, G, Y}, {G, Y, Y, B}});
  tiles.push_back({{3, 20, 0}, K, 3, 2});
  Fight f = Healthy();
  f.objectiveOpen = true;
  int tap = BotStrategy::ChooseTap(tiles, f);
  ASSERT_GE(tap, 0);
  EXPECT_EQ(tiles[static_cast<size_t>(tap)].column, 3);  // its column takes the key down
  tiles.pop_back();
  EXPECT_EQ(BotStrategy::ChooseTap(tiles, f), -1);  // the key is gone: no bomb helps
  f.objectiveOpen = false;  // in the fight a bomb only blocks chains where it stands
  EXPECT_GE(BotStrategy::ChooseTap(tiles, f), 0);

  EXPECT_FALSE(BotStrategy::ObjectiveLanding(tiles));
  tiles.push_back({{5, 0, 0}, TileCode::TimeBomb, 5, 0, 4});
  EXPECT_TRUE(BotStrategy::ObjectiveLanding(tiles));
}

TEST(BotStrategyTest, NoChainOfThreeAndSpecialTilesNeverStartOne) {
  EXPECT_EQ(ChosenCode(Board({{G, G, Y, Y, P, P}}), Healthy()), -1);
  EXPECT_EQ(ChosenCode(Board({{K, K, K, TileCode::TimeBomb}}), Healthy()), -1);
}

}  // namespace
