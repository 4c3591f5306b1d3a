#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Tween.h"
#include "tests/match3/Match3Fixture.h"

namespace {

using engine::Vec3;

const std::vector<std::string> kNoMoves = {"12121212", "34343434", "12121212", "34343434",
                                           "12121212", "34343434", "12121212", "34343434"};
// kNoMoves with one Violet at (4, 1): the first productive swap is (3, 1) with (4, 1).
std::vector<std::string> OneMove() {
  std::vector<std::string> rows = kNoMoves;
  rows[1] = "34342434";
  return rows;
}

class GameSystemTurnsTest : public Match3Fixture {
 protected:
  bool Pulsing(MatchItem* item) const { return item->gameObject().localScale.x > 1.001f; }
};

TEST_F(GameSystemTurnsTest, FirstHintAfterEightIdleSecondsAndNoSecondUntilAMoveSettles) {
  SetGrid(OneMove());
  MatchItem* hinted = At(3, 1);
  Seconds(7.9);
  EXPECT_EQ(gs->hintsDrawn, 0);
  Seconds(0.2);
  EXPECT_EQ(gs->hintsDrawn, 1);
  EXPECT_LT(gs->hintTime, 0);
  Seconds(0.1);
  EXPECT_TRUE(Pulsing(hinted));
  EXPECT_LT(hinted->icon->color.a, 1);
  Seconds(1.2);  // three pulses, back where they started
  EXPECT_EQ(hinted->gameObject().localScale, Vec3::One());
  EXPECT_FLOAT_EQ(hinted->icon->color.a, 1);
  Seconds(20);
  EXPECT_EQ(gs->hintsDrawn, 1);

  // A move that makes no match sets the timer again once it has slid back.
  Tap(0, 0);
  Tap(1, 0);
  Seconds(0.8);  // ready 0.7 s after the swap began
  EXPECT_FALSE(gs->isDoing);
  Seconds(7.8);
  EXPECT_EQ(gs->hintsDrawn, 1);
  Seconds(0.2);
  EXPECT_EQ(gs->hintsDrawn, 2);
}

TEST_F(GameSystemTurnsTest, NoHintOnABoardWithoutMovesAndTheBoardIsLeftAlone) {
  SetGrid(kNoMoves);
  EXPECT_TRUE(gs->FindHint().empty());
  Seconds(9);
  EXPECT_EQ(gs->hintsDrawn, 0);
  EXPECT_LT(gs->hintTime, 0);  // spent all the same
  EXPECT_EQ(Rows(), kNoMoves);
  for (auto& tile : gs->tiles)
    EXPECT_EQ(tile->gameObject().localScale, Vec3::One());
}

TEST_F(GameSystemTurnsTest, AHintDueMidCascadeSeesClearedCellsAsEmpty) {
  // The cascade grid of the swap tests: column 0's run clears 0.5 s after the swap.
  SetGrid({"12121212", "34343434", "12121212", "34343434", "62121212", "35343434", "52121212",
           "56643434"});
  gs->hintTime = 0.55f;  // falls due right after the clear
  Swipe(1, 5, {-50, 0});
  Seconds(0.52);
  ASSERT_EQ(gs->clearSteps, 1);
  ASSERT_TRUE(At(0, 5)->cell->IsEmpty());
  Seconds(0.05);
  ASSERT_EQ(gs->hintsDrawn, 1);
  // Counted as the Purples they were, the cleared cells would make another swap the first.
  Match3Rules::TypeGrid before = Match3Rules::TypesOf(gs->cells);
  for (int y = 5; y < 8; ++y)
    before[0][y] = Data::TileTypes::Purple;
  TilePoint asIfFull = Match3Rules::FindHint(before)[0].point;
  TilePoint drawn = gs->FindHint()[0].point;
  EXPECT_NE(drawn, asIfFull);
  EXPECT_TRUE(Pulsing(gs->FindTile(drawn)));
  EXPECT_FALSE(Pulsing(gs->FindTile(asIfFull)));
}

// Frame times at which the hero took the enemy's blows.
std::vector<double> BlowTimes(engine::Engine& e, const GameSystem& gs, double seconds) {
  std::vector<double> times;
  for (int seen = gs.heroHits, f = 0; f < seconds * 60; ++f) {
    e.Step(engine::kFixedStep);
    if (gs.heroHits > seen) times.push_back(e.GameClock().Time());
    seen = gs.heroHits;
  }
  return times;
}

TEST_F(GameSystemTurnsTest, TheEnemysBlowsLandEveryThreeToSixSecondsWhateverTheBoardDoes) {
  const double started =
      engine.GameClock().Time() - engine::kFixedStep;  // the board began a frame ago
  SetGrid(OneMove());
  // Busy for a while in the middle: a swap that slides back, then one that clears.
  Seconds(4);
  Tap(0, 0);
  Tap(1, 0);
  Seconds(1);
  Tap(3, 1);
  Tap(4, 1);
  std::vector<double> times = BlowTimes(engine, *gs, 40);
  ASSERT_GE(times.size(), 7u);
  // Begun 3 to 6 s after the board, each blow lands 0.7 s after it begins.
  EXPECT_GE(times[0] - started, 3.7 - 1e-6);
  EXPECT_LE(times[0] - started, 6.7 + engine::kFixedStep);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 3 - engine::kFixedStep) << i;
    EXPECT_LE(times[i] - times[i - 1], 6 + engine::kFixedStep) << i;
  }
  EXPECT_GE(gs->enemyStrikes, gs->heroHits);
  EXPECT_LE(gs->enemyStrikes, gs->heroHits + 1);  // one may be on its way
  EXPECT_FLOAT_EQ(Hero().Health, 250);            // the hero takes no harm on this board
}

TEST_F(GameSystemTurnsTest, BlowsStopWhenEitherSideIsDead) {
  Seconds(7);
  ASSERT_GE(gs->heroHits, 1);
  Enemy().Health = 0;
  Frames(1);
  EXPECT_TRUE(gs->FightOver());
  int hits = gs->heroHits, strikes = gs->enemyStrikes;
  Seconds(20);
  EXPECT_EQ(gs->heroHits, hits);
  EXPECT_LE(gs->enemyStrikes, strikes + 1);  // a blow begun before the death lands nowhere

  // The hero's death ends them too.
  engine::Engine other;
  GameSystem& board = BuildBoard(other, kBoardCentre, 2);
  other.RunFor(7);
  board.pcControl->Health = 0;
  hits = board.heroHits;
  other.RunFor(20);
  EXPECT_EQ(board.heroHits, hits);
  EXPECT_TRUE(board.FightOver());
}

TEST_F(GameSystemTurnsTest, AClearAfterTheEnemysDeathStrikesNoOne) {
  SetGrid(OneMove());
  Enemy().Health = 10;
  Tap(3, 1);
  Tap(4, 1);
  Seconds(0.6);
  ASSERT_EQ(gs->clearSteps, 1);
  EXPECT_EQ(gs->heroStrikes, 1);
  Enemy().Health = 0;  // dies by another blow before this one lands
  Seconds(1);
  EXPECT_EQ(gs->enemyHits, 0);
  EXPECT_TRUE(Enemy().IsDead);
}

TEST_F(GameSystemTurnsTest, StarEffectsFlyForColoursOnly) {
  engine::Engine& e = engine;
  const engine::Template& star = e.DefineTemplate(
      "Star", [](engine::Engine& en) -> engine::GameObject& { return en.CreateObject("Star"); });
  gs->starEffectPrefabs.assign(Data::colourCount, &star);
  size_t before = gs->effectArea->Children().size();
  gs->DoStarEffect({10, 20, -5}, Data::TileTypes::Empty);
  gs->DoStarEffect({10, 20, -5}, Data::TileTypes::Coin);
  EXPECT_EQ(gs->effectArea->Children().size(), before);
  gs->DoStarEffect({10, 20, -5}, Data::TileTypes::Gold);
  ASSERT_EQ(gs->effectArea->Children().size(), before + 1);
  engine::GameObject* flying = gs->effectArea->Children().back();
  EXPECT_EQ(flying->localPosition, (Vec3{10, 20, -5}));
  Seconds(0.9);
  EXPECT_NEAR(flying->localPosition.x, -200, 0.01);
  EXPECT_NEAR(flying->localPosition.y, 400, 0.01);
}

TEST_F(GameSystemTurnsTest, AClearSoundsEachColoursOwnPlayer) {
  gs->SetupAudioSource();
  ASSERT_EQ(gs->audioMatchSource.size(), 6u);
  EXPECT_EQ(gs->audioMatchClip[5]->Path(), "Sounds/cash");
  Frames(1);
  for (auto& source : gs->audioMatchSource)
    EXPECT_FALSE(source->isPlaying());  // nothing plays by itself
  std::vector<std::string> rows = kNoMoves;
  rows[0] = "55621212";
  rows[1] = "34566434";  // one swap, a Purple run and a Gold run
  SetGrid(rows);
  Tap(2, 0);
  Tap(2, 1);
  Frames(30);
  ASSERT_EQ(gs->clearSteps, 1);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(gs->audioMatchSource[i]->isPlaying(), i == 4 || i == 5) << gs->sounds[i];
}

TEST_F(GameSystemTurnsTest, GotoMenuAsksForTheMenuScene) {
  bool built = false;
  engine.RegisterScene(19, "Menu", [&built](engine::Engine&) { built = true; });
  gs->GotoMenu();
  EXPECT_FALSE(built);  // at the end of the frame
  Frames(1);
  EXPECT_TRUE(built);
}

}  // namespace
