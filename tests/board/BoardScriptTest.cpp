/*
 * Drives the text command that deals a board and the address lookup that turns a column and row
 * into a point, both fetched from the engine's hook registry. The fixture registers the hooks once
 * its base has built the board, then splits a line into the words the command takes. The tests
 * read the outcome back from the tiles, from the dump section or from the error text.
 */
#include "board/BoardScript.h"

#include <gtest/gtest.h>

#include <sstream>

#include "board/TileCode.h"
#include "tests/board/BoardFixture.h"

namespace {

class BoardScriptTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    RegisterBoardScriptHooks(engine.Hooks());
  }
  // Splitting at whitespace makes each "/" a word of its own. SetUp must have registered the
  // command, as the lookup's result is dereferenced at once.
  bool Board(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
      words.push_back(w);
    return (*engine.Hooks().FindCommand("board"))(engine, words, error);
  }
};

// Seven columns of six codes, each read from the bottom row up. The second group starts with 6, so
// (1,0) gets 6; the second code of the third group puts 13 at (2,1).
const char* kBoard =
    "0 1 2 3 4 5 / 6 7 8 9 10 11 / 12 13 0 1 2 3 / 4 0 1 2 3 4 / 1 1 1 1 1 1 / 2 2 2 2 2 2 / "
    "3 3 3 3 3 13";

TEST_F(BoardScriptTest, BoardCommandSetsEveryCodeBottomToTop) {
  std::string error;
  ASSERT_TRUE(Board(kBoard, error)) << error;
  EXPECT_EQ(At(0, 5)->GetTileType(), 5);
  EXPECT_EQ(At(1, 0)->GetTileType(), 6);
  EXPECT_EQ(At(2, 1)->GetTileType(), 13);
  // The line gives code 13 no turn count, so any value from 3 to 7 is accepted.
  EXPECT_GE(At(2, 1)->WaitTurns, 3);
  EXPECT_LE(At(2, 1)->WaitTurns, 7);
  EXPECT_EQ(At(6, 5)->GetTileType(), 13);

  nlohmann::json dump = engine.Hooks().DumpSections().at("board")(engine);
  // IDs run up each column in turn: column 1, row 0 is 1 * 6 + 0 = 6.
  const auto& bottom = dump["columns"][1][0];
  EXPECT_EQ(bottom["ID"], 6);
  EXPECT_EQ(bottom["code"], 6);
  EXPECT_EQ(bottom["idx"], 0);
  EXPECT_EQ(bottom["alpha"], 1.0);
  EXPECT_EQ(bottom["isMove"], false);
}

TEST_F(BoardScriptTest, BadBoardsAreRefusedWithTheReason) {
  struct Case {
    std::string line;
    const char* reason;
  };
  // Each line breaks one rule: too few columns, a seventh code in the last column (6, counted from
  // 0), a word that is no number, and 14, one above the highest code.
  const Case cases[] = {
      {"0 1 2 3 4 5 / 0 1 2 3 4 5", "expected 7 columns"},
      {std::string(kBoard) + " 1", "column 6 has 7 codes"},
      {std::string(kBoard).replace(0, 1, "x"), "\"x\" in column 0"},
      {std::string(kBoard).replace(0, 1, "14"), "not a tile code 0-13"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Board(c.line, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(BoardScriptTest, TileAddressFollowsTheTileNowAtThePlace) {
  auto& address = *engine.Hooks().FindAddress("tile");
  std::string error;
  // World mode has no camera: the point is the tile's world position as it stands.
  auto at = address(engine, "2,3", error);
  ASSERT_TRUE(at) << error;
  EXPECT_FLOAT_EQ(at->x, WorldOf(2, 3).x);
  EXPECT_FLOAT_EQ(at->y, WorldOf(2, 3).y);
  EXPECT_FALSE(address(engine, "7,0", error));
  EXPECT_NE(error.find("no tile at column 7"), std::string::npos);
  EXPECT_FALSE(address(engine, "a,b", error));
  EXPECT_NE(error.find("tile:COLUMN,ROW"), std::string::npos);
}

}  // namespace
