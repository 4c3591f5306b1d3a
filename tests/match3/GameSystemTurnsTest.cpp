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
