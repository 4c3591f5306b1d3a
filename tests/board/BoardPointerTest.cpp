/*
 * Drags a finger over the board and checks which tiles join a chain and when the chain counts as a
 * move. The samples travel through the event system to the tiles and the controller, and the Moves
 * pref tells how often a chain was resolved.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/TileCode.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "tests/board/BoardFixture.h"

namespace {

// The board on a canvas, driven by pointer samples through the engine's hit test.
class BoardPointerTest : public BoardFixture {
 protected:
  // Does not call the base SetUp, which would build the world-mode board. The three lowest tiles
  // of column 0 are then the only chain on the board.
  void SetUp() override {
    Build(Mode::Pixels);
    FillWithoutChains();
    for (int y = 0; y < 3; ++y)
      SetCode(0, y, TileCode::Yellow);
  }
  std::vector<engine::Vec2> Column0() { return {ScreenOf(0, 0), ScreenOf(0, 1), ScreenOf(0, 2)}; }
  int Moves() { return engine.Prefs().GetInt("Moves"); }
};

TEST_F(BoardPointerTest, DraggingOverThreeTilesResolvesOnRelease) {
  PressAndDrag(Column0());
  EXPECT_EQ(gm->choiceList.size(), 3u);
  EXPECT_EQ(Moves(), 0);
  ReleaseAt(ScreenOf(0, 2));
  EXPECT_EQ(Moves(), 1);
  EXPECT_EQ(gm->Resulttext->text, "Good");
  EXPECT_TRUE(gm->choiceList.empty());
}

TEST_F(BoardPointerTest, LeavingTheBoardReleasesTheChainAtOnce) {
  PressAndDrag(Column0());
  engine.Events().PointerMove({ScreenOf(0, 2).x, 100});  // below the board area
  Frames(1);
  EXPECT_EQ(Moves(), 1);
  ReleaseAt({ScreenOf(0, 2).x, 100});
  EXPECT_EQ(Moves(), 1);  // the drag end finds an empty chain
}

TEST_F(BoardPointerTest, NoChainStartsOnAKeyADimmedTileOrDuringAFall) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"key", [this] { SetCode(0, 0, TileCode::Key); }},
      {"dimmed", [this] { At(0, 0)->SetColor(gm->DisableColor); }},
      {"falling", [this] { gm->TilesAreMoving = true; }},
  };
  for (const Case& c : cases) {
    c.arrange();
    engine::Vec2 start = ScreenOf(0, 0);
    // A second sample 20 units higher makes this a real drag and not just a press.
    PressAndDrag({start, {start.x, start.y + 20}});
    EXPECT_TRUE(gm->choiceList.empty()) << c.what;
    ReleaseAt({start.x, start.y + 20});
    EXPECT_EQ(Moves(), 0) << c.what;
    gm->TilesAreMoving = false;
    // Setting the type also undims the tile, so this undoes the first two cases, and the line
    // above undoes the third.
    SetCode(0, 0, TileCode::Yellow);
  }
}

TEST_F(BoardPointerTest, ADimmedTileCannotJoinAChain) {
  At(0, 1)->SetColor(gm->DisableColor);
  PressAndDrag(Column0());
  // Only the first tile is left: the middle one is refused, and the one beyond it does not touch
  // the first.
  EXPECT_EQ(gm->choiceList.size(), 1u);
}

}  // namespace
