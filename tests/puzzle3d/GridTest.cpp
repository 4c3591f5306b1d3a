#include <gtest/gtest.h>

#include <cmath>

#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "tests/puzzle3d/TubeFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Puzzle3d::Tile;

constexpr int kPauseFrames = 60;  // the input pause after a clear: 1 s

int Moving(const Puzzle3d::Grid& grid) {
  int n = 0;
  for (auto& t : grid.items)
    n += t->isMove ? 1 : 0;
  return n;
}

// The turn buttons' centres in pointer space (y up).
Vec2 LeftButton() {
  return {35, 1920 - 190};
}

TEST_F(TubeFixture, TubeBuildsThirtySixLinesOfSevenWhateverTotalSays) {
  Build(true, false, 5);
  EXPECT_EQ(grid->total, 36);
  ASSERT_EQ(grid->lineList.size(), 36u);
  EXPECT_EQ(grid->items.size(), 36u * 7u);
  EXPECT_TRUE(grid->isInput);
  EXPECT_EQ(grid->lines[0]->Path(), "Grid/Base001/Line001");
  EXPECT_EQ(At(0, 0)->gameObject().name, "Tile001");
  EXPECT_EQ(At(35, 6)->gameObject().Path(), "Grid/Base036/Line036/Tile007");
  for (int n : {0, 1, 18, 35}) {
    EXPECT_EQ(grid->lineList[n]->idx, n);
    for (int i = 0; i < 7; ++i) {
      Vec3 p = At(n, i)->gameObject().Position();
      EXPECT_NEAR(std::hypot(p.x, p.y), 4, 1e-4f);
      EXPECT_NEAR(p.z, (i + (n % 2 == 0 ? 2 : 1.5f)) * 0.96f, 1e-4f);
      EXPECT_EQ(At(n, i)->idx, i);
      int type = At(n, i)->GetTileType();
      EXPECT_TRUE(type >= 0 && type < 5);
      EXPECT_EQ(At(n, i)->Symbol(), "symbol." + std::to_string(type));
      EXPECT_EQ(At(n, i)->BodyColor(), At(n, i)->colors[type]);
      EXPECT_FALSE(At(n, i)->ChoiceShown());
    }
  }
  // Line 9 stands a quarter turn round, on the tube's side.
  EXPECT_NEAR(At(9, 0)->gameObject().Position().x, -4, 1e-4f);
}

TEST_F(TubeFixture, FlatBoardLaysOutItsLinesAndLiftsTheCameraToEight) {
  Build(false, false, 10);
  ASSERT_EQ(grid->lineList.size(), 10u);
  EXPECT_EQ(grid->total, 10);
  EXPECT_EQ(camera->gameObject().Position(), (Vec3{0, 8, 4.9f}));
  EXPECT_NEAR(At(0, 0)->gameObject().Position().x, -4.5f, 1e-5f);
  EXPECT_NEAR(At(9, 6)->gameObject().Position().x, 4.5f, 1e-5f);
  EXPECT_NEAR(At(9, 6)->gameObject().Position().y, -6, 1e-5f);
}

TEST_F(TubeFixture, ThePointerPicksTheTileUnderItAndNoneInAGap) {
  Build(true, false);
  for (auto [line, slot] : {std::pair{0, 0}, {0, 6}, {2, 3}, {35, 3}, {5, 1}})
    EXPECT_EQ(grid->PickAt(ScreenOf(line, slot)), At(line, slot)) << line << "," << slot;
  // The ray through the gap goes on to the back of the tube, whose tiles face away from it.
  Vec2 a = ScreenOf(0, 2), b = ScreenOf(0, 3);
  EXPECT_EQ(grid->PickAt((a + b) * 0.5f), nullptr);
  EXPECT_EQ(grid->PickAt({5, 5}), nullptr);  // beside the tube
}

TEST_F(TubeFixture, DragChainOfOneTypeClearsOnRelease) {
  Build(true, false);
  FillWithoutGroups();
  for (int i : {1, 2, 3})
    At(0, i)->SetTileType(0);
  Tile* first = At(0, 1);
  Press(ScreenOf(0, 1));
  MoveTo(ScreenOf(0, 2));
  MoveTo(ScreenOf(0, 3));
  ASSERT_EQ(grid->choiceList.size(), 3u);
  EXPECT_TRUE(grid->isDrag);
  EXPECT_TRUE(first->ChoiceShown());
  EXPECT_TRUE(first->isMove);
  EXPECT_TRUE(first->BodyShown());  // chosen tiles stay visible until the refill
  EXPECT_EQ(grid->oldType, 0);

  Release(ScreenOf(0, 3));
  EXPECT_TRUE(grid->choiceList.empty());
  EXPECT_FALSE(grid->isDrag);
  EXPECT_EQ(grid->oldX, -1);
  EXPECT_FALSE(grid->isInput);
  EXPECT_EQ(Moving(*grid), 3);
  EXPECT_FALSE(first->BodyShown());
  EXPECT_FALSE(first->ChoiceShown());
  // The survivors closed up; the cleared tiles wait beyond the far end, lowest first.
  EXPECT_EQ(first->idx, 4);
  EXPECT_EQ(grid->lineList[0]->items[4].Get(), first);
  EXPECT_NEAR(first->gameObject().localPosition.z, 7 * 0.96f, 1e-4f);

  Frames(kPauseFrames);
  EXPECT_TRUE(grid->isInput);
  EXPECT_EQ(Moving(*grid), 0);
  EXPECT_TRUE(first->BodyShown());
  for (int i = 0; i < 7; ++i)
    EXPECT_NEAR(At(0, i)->gameObject().localPosition.z, i * 0.96f, 1e-4f) << i;
}

TEST_F(TubeFixture, SingleTilePressedAndReleasedIsCleared) {
  Build(true, false);
  Tile* tile = At(1, 2);
  Press(ScreenOf(1, 2));
  Release(ScreenOf(1, 2));
  EXPECT_EQ(tile->idx, 6);
  EXPECT_TRUE(tile->isMove);
  EXPECT_FALSE(grid->isInput);
}

// The drag runs over two tiles of type 0, then onto slot 3 (another type) or back onto slot 1
// (already chosen).
class ChainEndTest : public TubeFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ChainEndTest, ChainIsClearedAtOnceAndTheRestOfTheDragDoesNothing) {
  Build(true, false);
  FillWithoutGroups();
  At(0, 1)->SetTileType(0);
  At(0, 2)->SetTileType(0);
  Tile* last = At(0, GetParam());
  Press(ScreenOf(0, 1));
  MoveTo(ScreenOf(0, 2));
  MoveTo(ScreenOf(0, GetParam()));
  // The chain of two was cleared at that moment; the tile it ran onto was not taken.
  EXPECT_FALSE(grid->isInput);
  EXPECT_FALSE(grid->isDrag);
  EXPECT_EQ(Moving(*grid), 2);
  EXPECT_FALSE(last->ChoiceShown());
  if (GetParam() == 3) {
    EXPECT_FALSE(last->isMove);
  }
  // The rest of the drag does nothing, nor does a release in the pause...
  MoveTo(ScreenOf(0, 4));
  EXPECT_FALSE(At(0, 4)->ChoiceShown());
  Frames(kPauseFrames);
  EXPECT_TRUE(grid->isInput);
  EXPECT_EQ(Moving(*grid), 0);
  // ...but the release after it clears the empty chain once more: every line settles again and
  // input pauses another second.
  Release(ScreenOf(0, 4));
  EXPECT_FALSE(grid->isInput);
  EXPECT_EQ(Moving(*grid), 0);
}

INSTANTIATE_TEST_SUITE_P(OntoAnotherTypeOrAChosenTile, ChainEndTest, ::testing::Values(3, 1));

TEST_F(TubeFixture, TapInAutoModeClearsTheConnectedGroupAcrossTheSeam) {
  Build(true, true);
  FillWithoutGroups();
  const std::pair<int, int> group[] = {{34, 3}, {35, 3}, {0, 3}, {0, 4}, {1, 4}};
  for (auto [line, slot] : group)
    At(line, slot)->SetTileType(0);
  At(3, 0)->SetTileType(0);  // of the type, but apart
  std::vector<Tile*> tiles;
  for (auto [line, slot] : group)
    tiles.push_back(At(line, slot));
  Tile* apart = At(3, 0);
  Press(ScreenOf(0, 3));
  EXPECT_EQ(Moving(*grid), 5);
  for (Tile* t : tiles) {
    EXPECT_TRUE(t->isMove);
    EXPECT_FALSE(t->ChoiceShown());  // auto mode marks nothing
  }
  EXPECT_FALSE(apart->isMove);
  EXPECT_TRUE(grid->choiceList.empty());
  EXPECT_FALSE(grid->isInput);
  Release(ScreenOf(0, 3));

  // A tile with no neighbour of its type is cleared alone.
  Frames(kPauseFrames);
  Press(ScreenOf(3, 0));
  EXPECT_EQ(Moving(*grid), 1);
  EXPECT_TRUE(apart->isMove);
}

TEST_F(TubeFixture, WholeLineRefillsWithSevenNewTilesFromTheFarEnd) {
  Build(true, true);
  FillWithoutGroups();
  for (int i = 0; i < 7; ++i)
    At(0, i)->SetTileType(1);
  std::vector<Tile*> before;
  for (int i = 0; i < 7; ++i)
    before.push_back(At(0, i));
  std::vector<Tile*> untouched;
  for (int i = 0; i < 7; ++i)
    untouched.push_back(At(5, i));
  Vec3 where = At(0, 2)->gameObject().Position();
  Press(ScreenOf(0, 3));
  ASSERT_EQ(grid->lineList[0]->items.size(), 7u);
  // One clearing effect where each tile was, not parented to the board.
  std::vector<engine::GameObject*> bursts;
  for (engine::GameObject* o : engine.AllObjects())
    if (o->name == "Burst") bursts.push_back(o);
  ASSERT_EQ(bursts.size(), 7u);
  EXPECT_EQ(bursts[2]->Parent(), nullptr);
  EXPECT_LT(Vec3::Distance(bursts[2]->Position(), where), 1e-4f);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(At(0, k), before[k]);  // the old slot order holds
    EXPECT_NEAR(At(0, k)->gameObject().localPosition.z, (7 + k) * 0.96f, 1e-4f);
    EXPECT_FALSE(At(0, k)->BodyShown());
  }
  Frames(29);  // 0.5 s after the tap: still hidden
  EXPECT_FALSE(At(0, 0)->BodyShown());
  Frames(2);
  EXPECT_TRUE(At(0, 0)->BodyShown());
  Frames(kPauseFrames);
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(At(0, k)->gameObject().localPosition.z, k * 0.96f, 1e-4f);
    EXPECT_EQ(At(0, k)->idx, k);
    EXPECT_EQ(At(5, k), untouched[k]);  // a line with nothing cleared keeps its order
  }
}

TEST_F(TubeFixture, PointerPlayIsRefusedDuringThePauseButTurningAndSceneKeysWork) {
  engine.RegisterScene(21, "Game2", [](engine::Engine& e) { e.CreateObject("Game2 scene"); });
  Build(true, true);
  FillWithoutGroups();
  Press(ScreenOf(0, 3));
  Release(ScreenOf(0, 3));
  int typeBefore = At(2, 3)->GetTileType();
  Frames(30);
  Press(ScreenOf(2, 3));
  EXPECT_FALSE(At(2, 3)->isMove);
  EXPECT_EQ(At(2, 3)->GetTileType(), typeBefore);
  Release(ScreenOf(2, 3));

  engine.Events().KeyDown("Left");
  Frames(6);
  engine.Events().KeyUp("Left");
  EXPECT_NEAR(TurnedDegrees(), 4, 0.01f);
  EXPECT_FALSE(grid->isInput);

  engine.Events().KeyDown("W");
  Frames(1);
  engine.Events().KeyUp("W");
  Frames(1);
  EXPECT_EQ(engine.ActiveSceneName(), "Game2");
}

TEST_F(TubeFixture, TurningByButtonAndKeyMovesFortyDegreesASecond) {
  Build(true, true);
  // The key: 40 degrees a second about the tube's axis.
  engine.Events().KeyDown("Left");
  Frames(30);
  engine.Events().KeyUp("Left");
  Frames(1);
  EXPECT_NEAR(TurnedDegrees(), 20, 0.01f);
  engine.Events().KeyDown("Right");
  Frames(60);
  engine.Events().KeyUp("Right");
  Frames(1);
  EXPECT_NEAR(TurnedDegrees(), -20, 0.01f);

  // The "<" button: a press inside turns the board; a release outside leaves it turning.
  Press(LeftButton());
  EXPECT_TRUE(grid->isLeftMove);
  Release({540, 960});
  EXPECT_TRUE(grid->isLeftMove);
  Frames(29);
  EXPECT_NEAR(TurnedDegrees(), 0, 0.01f);  // 30 frames of turning since the press
  // Button and key add up.
  engine.Events().KeyDown("Left");
  Frames(15);
  engine.Events().KeyUp("Left");
  EXPECT_NEAR(TurnedDegrees(), 20, 0.02f);
  // Only a release inside stops it.
  Press(LeftButton());
  Release(LeftButton());
  EXPECT_FALSE(grid->isLeftMove);
  float stopped = TurnedDegrees();
  Frames(10);
  EXPECT_NEAR(TurnedDegrees(), stopped, 1e-4f);
}

TEST_F(TubeFixture, SceneButtonsLoadTheirScenes) {
  const char* names[] = {"Game1", "Game2", "Game3", "Game4"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    engine::Engine fresh;
    for (int i = 0; i < 4; ++i)
      fresh.RegisterScene(20 + i, names[i], [](engine::Engine&) {});
    engine::GameObject& board = fresh.CreateObject("Grid");
    board.AddComponent<Puzzle3d::Grid>();
    fresh.RunFrames(1);
    // The layer's rectangles run down from the top; pointer y runs up.
    const engine::GuiRect button = Puzzle3d::Grid::SceneButton(k);
    Vec2 at{button.x + button.width / 2, 1920 - (button.y + button.height / 2)};
    fresh.Events().PointerDown(at);
    fresh.RunFrames(1);
    fresh.Events().PointerUp(at);
    fresh.RunFrames(2);
    EXPECT_EQ(fresh.ActiveSceneName(), names[k]);
  }
}

}  // namespace
