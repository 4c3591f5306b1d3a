/*
 * Checks how the board is laid out and how single tiles show their state. Most tests use the
 * fixture's board in world mode, where the controller has already filled seven columns of six
 * tiles; they change a tile, let time pass where the change needs it, and read the objects back.
 * The last test builds the canvas version by itself and measures the sockets against the frame.
 */
#include <gtest/gtest.h>

#include "board/BoardLayout.h"
#include "board/TileCode.h"
#include "engine/Format.h"
#include "engine/Ui.h"
#include "tests/board/BoardFixture.h"

namespace {

using BoardLayoutTest = BoardFixture;
using engine::Vec3;

TEST_F(BoardLayoutTest, InitArenaNamesIdsCodesAndPlaces) {
  for (int c = 0; c < 7; ++c) {
    engine::GameObject& column = *gm->lines[c];
    EXPECT_EQ(column.name, "Line" + engine::Pad(c + 1, 3));
    EXPECT_EQ(column.Parent(), gm->LinePos[c].Get());
    EXPECT_EQ(gm->lineList[c]->idx, c);
    for (int r = 0; r < 6; ++r) {
      Tile* tile = At(c, r);
      // IDs run up each column in turn, so column 2, row 3 has ID 15. Object names count from one,
      // while idx counts from zero.
      EXPECT_EQ(tile->ID, 6 * c + r);
      EXPECT_EQ(tile->idx, r);
      EXPECT_EQ(tile->gameObject().name, "Tile" + engine::Pad(r + 1, 3));
      EXPECT_EQ(tile->gameObject().Parent(), &column);
      EXPECT_TRUE(TileCode::IsColour(tile->GetTileType()));
      EXPECT_FLOAT_EQ(tile->height, 0.96f);
      Vec3 expected =
          BoardRules::ColumnOffset(c, 7, 6, gm->cellSize) + BoardRules::RowOffset(r, gm->cellSize);
      EXPECT_NEAR(Vec3::Distance(tile->gameObject().Position(), expected), 0, 1e-5f);
    }
  }
  // Seven columns of six. The list is in ID order, so entry 6 is the bottom tile of the second
  // column.
  ASSERT_EQ(gm->t.size(), 42u);
  EXPECT_EQ(gm->t[6]->ID, 6);
  EXPECT_NEAR(gm->BaseDistance, 1.301f, 1e-3f);
}

TEST_F(BoardLayoutTest, InitNearsFollowsTheColumnsAsTheyStand) {
  BoardTestAccess::InitNears(*gm);
  // The two corners differ because neighbouring columns are staggered: one touches two tiles of
  // the next column, the other just one.
  EXPECT_EQ(At(0, 0)->nearTiles.size(), 3u);
  EXPECT_EQ(At(6, 5)->nearTiles.size(), 2u);
  EXPECT_EQ(At(3, 2)->nearTiles.size(), 6u);
  EXPECT_EQ(At(0, 0)->nearTiles[0].Get(), At(1, 0));
  // After a re-sort the lists name whoever stands at the places now.
  At(1, 0)->isMove = true;
  gm->lineList[1]->SortCells();
  BoardTestAccess::InitNears(*gm);
  // Column 1 holds the IDs 6 to 11. Marking ID 6 as moved sends it to the top when the column is
  // sorted, so ID 7 now stands at the bottom, next to (0,0).
  EXPECT_EQ(At(0, 0)->nearTiles[0]->ID, 7);
}

TEST_F(BoardLayoutTest, SpecialTilesPulseOthersKeepTheirScale) {
  SetCode(2, 2, TileCode::Key);
  SetCode(3, 3, TileCode::Yellow);
  Seconds(0.5);
  // Read in the middle of the pulse, so the check is only that the tile has grown noticeably.
  EXPECT_GT(At(2, 2)->gameObject().localScale.x, 1.05f);
  EXPECT_EQ(At(3, 3)->gameObject().localScale, Vec3::One());
}

TEST_F(BoardLayoutTest, SetTileTypeShowsThePictureAndUndimsTheTile) {
  Tile* tile = At(4, 1);
  // Dimmed first, so that the white found below must come from SetTileType.
  tile->SetColor(gm->DisableColor);
  tile->SetTileType(TileCode::TimeBomb);
  EXPECT_EQ(tile->TileColor(), engine::Color::White());
  EXPECT_EQ(tile->gameObject().FindChild("Shape")->GetComponent<engine::Image>()->sprite,
            "tile.13");
  // The label takes over the turn count only when a frame runs.
  Frames(1);
  auto* label = tile->gameObject().GetComponentInChildren<engine::Text>();
  EXPECT_EQ(label->text, std::to_string(tile->WaitTurns));
}

TEST_F(BoardLayoutTest, EveryTileGetsItsTimeBombStartShortlyAfterItFirstRuns) {
  Tile* tile = At(2, 3);
  // The count is still 0 right after the board was built. After 0.15 s it must lie between 7 and
  // 11 for this tile.
  EXPECT_EQ(tile->WaitTurns, 0);
  Seconds(0.15);
  EXPECT_GE(tile->WaitTurns, 2 * 3 + 1);
  EXPECT_LE(tile->WaitTurns, 2 * 3 + 5);
}

TEST_F(BoardLayoutTest, ChoiceMarkerSkinFollowsTheCode) {
  struct Case {
    int code;
    const char* skin;
  };
  // Skin numbers do not follow the order of the codes, so each pair is spelled out. All rounds use
  // the same tile, so each must also remove its marker.
  for (Case c : {Case{0, "3"}, Case{1, "5"}, Case{2, "2"}, Case{3, "4"}, Case{4, "1"}}) {
    Tile* tile = At(1, 1);
    tile->SetTileType(c.code);
    tile->SetChoice();
    auto* skeleton = tile->ChoiceAnim->GetComponent<engine::SkeletonAnimation>();
    EXPECT_TRUE(tile->ChoiceAnim->ActiveSelf());
    EXPECT_EQ(skeleton->Skin(), c.skin);
    tile->UnSetChoice();
    EXPECT_FALSE(tile->ChoiceAnim->ActiveSelf());
    EXPECT_FALSE(tile->IsChoiced);
  }
}

TEST_F(BoardLayoutTest, InstanceIsClearedWithItsObject) {
  EXPECT_EQ(GameManager::Instance.Get(), gm);
  engine.Destroy(&gm->gameObject());
  // The instance is read again only after a frame has followed the Destroy call.
  Frames(1);
  EXPECT_EQ(GameManager::Instance.Get(), nullptr);
}

}  // namespace

namespace {

// Every socket lies inside the frame with room to spare, so nothing drawn on a cell, a 1.25
// pulse included, reaches the frame's border.
TEST(BoardLayoutFrame, TheFrameHoldsEverySocketWithRoomToSpare) {
  engine::Engine engine;
  engine::GameObject& canvas = engine.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameManager& gm = engine.CreateObject("GameManager").AddComponent<GameManager>();
  BoardLayout::BuildPuzzleArea(engine, canvas, gm);
  BoardLayout::Rect frame = BoardLayout::FrameBounds(gm.totalCols, gm.totalRows);
  // Positions are those of the socket centres, so half a socket is added on each side to reach its
  // edges.
  engine::Vec2 half{BoardLayout::SocketSize.x / 2, BoardLayout::SocketSize.y / 2};
  std::vector<engine::Vec3> centres;
  for (engine::GameObject* o : engine.AllObjects())
    if (o->name == "Socket") centres.push_back(o->Position());
  // Without this count the loop below would pass even if no socket had been found.
  ASSERT_EQ(centres.size(), static_cast<size_t>(gm.totalCols * gm.totalRows));
  for (engine::Vec3 c : centres) {
    EXPECT_GE(c.x - half.x, frame.left + BoardLayout::FrameMargin - 0.01f);
    EXPECT_LE(c.x + half.x, frame.right - BoardLayout::FrameMargin + 0.01f);
    EXPECT_GE(c.y - half.y, frame.bottom + BoardLayout::FrameMargin - 0.01f);
    EXPECT_LE(c.y + half.y, frame.top - BoardLayout::FrameMargin + 0.01f);
  }
}

}  // namespace
