#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Harness.h"
#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "level/LevelLibrary.h"
#include "tests/app/GameTest.h"
#include "tests/app/MapRoute.h"

namespace {

// Key and bomb levels as a player meets them: opened from the map, the objective's lesson panel
// closed by its control, chains drawn through the pointer.
class ObjectivesPlayTest : public GameTest {
 protected:
  void Run(const std::string& line) { ASSERT_TRUE(harness.RunLine(line, 1)) << err.str(); }
  // The map's button of the level, then Play.
  GameManager& OpenFromMap(int level) {
    for (const std::string& line : MapRoute(level, level, RouteStart::Menu))
      Run(line);
    Run("frames 2");
    return *GameManager::Instance;
  }
  std::vector<Tile*> Tiles() const {
    std::vector<Tile*> out;
    for (auto& line : GameManager::Instance->lineList)
      for (auto& tile : line->items)
        out.push_back(tile.Get());
    return out;
  }
  // A tile stands still on its own row once every fall that concerns it is over.
  bool EveryTileOnItsRow() const {
    for (Tile* tile : Tiles()) {
      engine::Vec3 at = tile->gameObject().localPosition;
      if (at.x != 0 || at.y != tile->height * static_cast<float>(tile->idx)) return false;
    }
    return true;
  }
  // The chain-of-three search over the board as it stands, apart from the game's own.
  bool BoardHoldsAChain() const {
    std::vector<BoardRules::TileInfo> info;
    for (Tile* tile : Tiles())
      info.push_back({tile->gameObject().Position(), tile->GetTileType(), tile->ID});
    return BoardRules::HasChainOfThree(info, GameManager::Instance->BaseDistance);
  }
  int CountOf(int code) const {
    int n = 0;
    for (Tile* tile : Tiles())
      n += tile->GetTileType() == code;
    return n;
  }

  std::ostringstream out, err;
  Harness harness{engine, out, err};
};

// Yellow along the bottom of columns 0-3 and up column 3 (the chain's end at 3,0), the first of
// the level's three keys or bombs above it at 3,2, the other two at the top of columns 5 and 6,
// and a green chain out of the way (column 6) that keeps the board from a rebuild.
std::string BoardWithChainOfFiveBelow(int objective) {
  std::string o = std::to_string(objective);
  return "board 0 4 3 2 4 3 / 0 3 2 4 3 2 / 0 4 3 2 4 3 / 0 0 " + o +
         " 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 " + o + " / 1 1 1 4 2 " + o;
}

// The chain's fall brings the key (or bomb) to the bottom row, where it is taken while the board
// may still be falling: released at ten moments across the one-second collection cycle, the
// chain keeps its direction bomb, and the board opens only with every tile at rest.
TEST_F(ObjectivesPlayTest, AChainOfFiveKeepsItsBombWhateverTheObjectiveTakenDuringItsFall) {
  struct Case {
    int level;
    const char* panel;
    int objective;
  };
  for (Case c :
       {Case{8, "KeyTutPanel", TileCode::Key}, Case{12, "BombTutPanel", TileCode::TimeBomb}})
    for (int tenth = 0; tenth < 10; ++tenth) {
      SCOPED_TRACE(testing::Message()
                   << "level " << c.level << ", released " << tenth << " tenths into the cycle");
      GameManager& gm = OpenFromMap(c.level);
      Run("wait 2.6");
      Run(std::string("tap Canvas/") + c.panel + "/Control");
      Run("wait " + std::to_string(1 + tenth / 10.0));
      Run(BoardWithChainOfFiveBelow(c.objective));
      Run("drag tile:0,0 tile:1,0 tile:2,0 tile:3,1 tile:3,0");
      int offRowFrames = 0, openWhileOffRow = 0;
      for (int frame = 0; frame < 4 * 60; ++frame) {
        bool offRow = !EveryTileOnItsRow();
        bool unmarked = offRow && !gm.TilesAreMoving;
        Run("frames 1");  // the board's lock follows in the frame step
        offRowFrames += offRow;
        openWhileOffRow += unmarked || (offRow && !gm.DisablePuzzle->ActiveSelf());
      }
      EXPECT_EQ(openWhileOffRow, 0);
      EXPECT_GT(offRowFrames, 0);
      EXPECT_EQ(CountOf(c.objective), 2) << "the first taken at the bottom row";
      EXPECT_EQ(CountOf(TileCode::DirectionBomb), 1);
      EXPECT_FALSE(gm.TilesAreMoving);
    }
}

// Both counters stand at one place: a level with keys and bombs shows the keys' alone, and it
// follows the keys while the bombs go.
TEST_F(ObjectivesPlayTest, AKeyAndBombLevelShowsOnlyItsKeyCounter) {
  GameManager& gm = OpenFromMap(22);
  ASSERT_TRUE(gm.HaveKey && gm.HaveTimeBomb);
  Run("frames 1");
  EXPECT_TRUE(gm.KeyBG->ActiveInHierarchy());
  EXPECT_FALSE(gm.BombBG->ActiveInHierarchy());
  EXPECT_EQ(gm.KeyText->text, "0/3");
  // A key and a bomb in the bottom row, the other two of each up in columns 5 and 6.
  Run("board 5 4 3 2 4 3 / 13 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / "
      "4 3 2 4 5 13 / 1 1 1 4 5 13");
  Run("wait 1.1");
  EXPECT_EQ(gm.CollectedKeys, 1);
  EXPECT_EQ(gm.DeactiveBombs, 1);
  EXPECT_EQ(gm.KeyText->text, "1/3");
  EXPECT_FALSE(gm.BombBG->ActiveInHierarchy());
}

// About one start in two hundred deals a board whose only chains the keys or bombs then take.
// Every start of every objective level searches the board it hands the player: a dead one says
// so and is rebuilt a second later with its keys and bombs back in place.
TEST_F(ObjectivesPlayTest, EveryObjectiveLevelStartsWithAChainOrTellsThePlayerAndRebuilds) {
  constexpr std::uint64_t kSeeds = 100;
  int deadStarts = 0;
  for (const LevelData& level : LevelLibrary::Instance->data.levels.levels) {
    if (!level.HaveKey && !level.HaveBomb) continue;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(testing::Message() << "level " << level.Index << ", seed " << seed);
      engine.Seed(seed);
      std::string error;
      ASSERT_TRUE(StartLevel(engine, level.Index, false, true, error)) << error;
      engine.RunFrames(1);
      GameManager& gm = *GameManager::Instance;
      const bool chain = BoardHoldsAChain();
      ASSERT_EQ(gm.MatchAvailable, chain);
      ASSERT_EQ(gm.NomatchPanel->ActiveSelf(), !chain);
      if (chain) continue;
      ++deadStarts;
      const int keys = CountOf(TileCode::Key), bombs = CountOf(TileCode::TimeBomb);
      for (int frame = 0; frame < 5 * 60 && !(gm.MatchAvailable && BoardHoldsAChain()); ++frame)
        engine.RunFrames(1);
      EXPECT_TRUE(BoardHoldsAChain());
      EXPECT_FALSE(gm.NomatchPanel->ActiveSelf());
      EXPECT_EQ(CountOf(TileCode::Key), keys);
      EXPECT_EQ(CountOf(TileCode::TimeBomb), bombs);
    }
  }
  EXPECT_GT(deadStarts, 0) << "no start dealt a dead board: the sweep proves nothing";
}

}  // namespace
