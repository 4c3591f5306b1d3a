/*
 * Checks how the swap board is laid out and searched before any move is made. Boards built from
 * many seeds must open without a run, with model, items, pictures and positions agreeing. A board
 * with too few pictures or too small a container must name the problem and make no items. The last
 * tests find items by slot and by screen position on a fixture's board.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Ui.h"
#include "tests/match3/Match3Fixture.h"

namespace {

using engine::Vec3;

TEST(GameSystemGridTest, OpeningBoardsHoldNoRunAndEveryItemShowsItsSlot) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::Engine engine;
    GameSystem& gs = BuildBoard(engine, {540, 700}, seed);
    // A refused board has no items, so the checks below would index an empty list.
    ASSERT_TRUE(gs.configurationError.empty()) << gs.configurationError;
    EXPECT_TRUE(gs.FindMatch(gs.cells).empty());
    ASSERT_EQ(gs.tiles.size(), 64u);
    for (int i = 0; i < 64; ++i) {
      MatchItem* item = gs.tiles[i].Get();
      // Item 10, for example, is column 1, row 2.
      TilePoint p{i / 8, i % 8};  // column by column, top to bottom
      ASSERT_EQ(item->point, p);
      EXPECT_EQ(item->cell, gs.cells[p.x][p.y]);
      EXPECT_TRUE(Data::IsColour(item->cell->cellType));
      EXPECT_EQ(item->icon->sprite, gs.sprites[Data::ColourIndex(item->cell->cellType)]);
      EXPECT_EQ(item->gameObject().localPosition, GameSystem::SlotPosition(p.x, p.y));
    }
  }
  // Eight slots have seven gaps, so the outer ones lie 3.5 cells from the centre, with y falling
  // from the top row down.
  const float x = 3.5f * GameSystem::cellWidth, y = 3.5f * GameSystem::cellHeight;
  EXPECT_EQ(GameSystem::SlotPosition(0, 0), (Vec3{-x, y, 0}));
  EXPECT_EQ(GameSystem::SlotPosition(7, 7), (Vec3{x, -y, 0}));
}

TEST(GameSystemGridTest, BadConfigurationIsNamedAndTheBoardStaysOut) {
  {
    engine::Engine engine;
    // The last argument is the number of pictures, one short of the six colours.
    GameSystem& gs = BuildBoard(engine, {540, 700}, 1, 5);
    EXPECT_EQ(gs.configurationError,
              "The swap board needs 6 item pictures, one per colour, and has 5.");
    EXPECT_TRUE(gs.tiles.empty());
    engine.RunFor(10);  // no hint, no blows, nothing to crash on
    gs.DrawHint();
    EXPECT_EQ(gs.hintsDrawn, 0);
  }
  {
    engine::Engine engine;
    engine::GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& container = engine.CreateObject("grid", &canvas);
    container.AddComponent<engine::Image>().size = {900, 1100};
    GameSystem& gs = engine.CreateObject("GameSystem").AddComponent<GameSystem>();
    // Six pictures satisfy the picture check, so the container's size is what gets refused.
    gs.sprites.assign(6, "item");
    gs.grid = &container;
    gs.matchItemPrefab = &engine.DefineTemplate(
        "Item", [](engine::Engine& e) -> engine::GameObject& { return e.CreateObject("Item"); });
    // The fields are filled after AddComponent, so the check must run in these frames to see them.
    engine.RunFrames(2);
    // The cell width stands for both sides, which holds while cells are square.
    const std::string needs = std::to_string(static_cast<int>(8 * GameSystem::cellWidth));
    EXPECT_EQ(gs.configurationError, "The swap board's 8 x 8 grid needs " + needs + " x " + needs +
                                         " units and its container is only 900 x 1100.");
    EXPECT_TRUE(gs.tiles.empty());
  }
}

class GameSystemLookupTest : public Match3Fixture {};

TEST_F(GameSystemLookupTest, FindTileOffTheBoardIsNone) {
  EXPECT_EQ(gs->FindTile({8, 0}), nullptr);
  EXPECT_EQ(gs->FindTile({0, -1}), nullptr);
  // Must stop on null, as the next line reads through the pointer.
  ASSERT_NE(gs->FindTile({7, 7}), nullptr);
  EXPECT_EQ(gs->FindTile({7, 7})->point, (TilePoint{7, 7}));
}

TEST_F(GameSystemLookupTest, NearestItemToAPositionAndTiesGoToTheFirstMade) {
  Vec3 g = container->localPosition;
  // Slots are relative to the container, so its own position is added before the lookup.
  auto at = [&](Vec3 local) { return engine::Vec2{local.x + g.x, local.y + g.y}; };
  EXPECT_EQ(gs->FindTileWithPosition(at(GameSystem::SlotPosition(5, 2) + Vec3{30, -20, 0}))->point,
            (TilePoint{5, 2}));
  Vec3 between = (GameSystem::SlotPosition(2, 3) + GameSystem::SlotPosition(3, 3)) * 0.5f;
  // Both are equally near, but (2, 3) is item 19 and (3, 3) item 27, and the earlier one wins.
  EXPECT_EQ(gs->FindTileWithPosition(at(between))->point, (TilePoint{2, 3}));
  Vec3 fourWays = (GameSystem::SlotPosition(2, 3) + GameSystem::SlotPosition(3, 4)) * 0.5f;
  EXPECT_EQ(gs->FindTileWithPosition(at(fourWays))->point, (TilePoint{2, 3}));
  // Unlike a slot off the board, a position far outside still gives the nearest item, here the top
  // left corner.
  EXPECT_EQ(gs->FindTileWithPosition({-5000, 9000})->point, (TilePoint{0, 0}));
}

}  // namespace
