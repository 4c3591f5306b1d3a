/*
 * Calls the tube board's script hooks directly, after looking them up by name in the engine's hook
 * table. An address hook turns LINE,SLOT text into a pointer position, and a command hook turns
 * the board or sets a tile's type. Both signal failure by an empty or false result plus an error
 * text.
 */
#include "puzzle3d/TubeScript.h"

#include <gtest/gtest.h>

#include "engine/EventSystem.h"
#include "tests/puzzle3d/TubeFixture.h"

namespace {

using engine::Vec2;

class TubeScriptTest : public TubeFixture {
 protected:
  void SetUp() override {
    Puzzle3d::RegisterTubeScriptHooks(engine.Hooks());
    Build(true, false);
  }
  // Dereferences the lookup at once, so it relies on SetUp having registered the hooks.
  std::optional<Vec2> Address(const std::string& arg, std::string& error) {
    return (*engine.Hooks().FindAddress("hex"))(engine, arg, error);
  }
  bool Command(const std::vector<std::string>& args, std::string& error) {
    return (*engine.Hooks().FindCommand("tube"))(engine, args, error);
  }
};

TEST_F(TubeScriptTest, AddressesTheTilesInViewAndNamesEveryFault) {
  std::string error;
  auto at = Address("0,3", error);
  ASSERT_TRUE(at) << error;
  EXPECT_EQ(grid->PickAt(*at), At(0, 3));
  struct Case {
    const char* arg;
    const char* says;
  };
  for (Case c : {Case{"0", "expected LINE,SLOT"}, Case{"a,b", "expected LINE,SLOT"},
                 Case{"36,0", "no tile at line 36"}, Case{"0,7", "no tile at line 0, slot 7"},
                 Case{"18,3", "on the back of the tube"}}) {
    error.clear();
    EXPECT_FALSE(Address(c.arg, error)) << c.arg;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.arg << ": " << error;
  }
}

TEST_F(TubeScriptTest, TurnsByTheArrowKeysAndSetsTypes) {
  std::string error;
  ASSERT_TRUE(Command({"left", "0.5"}, error)) << error;
  EXPECT_NEAR(TurnedDegrees(), 20, 0.01f);
  // Turns add up at 40 degrees a second: 20 from the half second left, minus 40, leaves -20.
  ASSERT_TRUE(Command({"right", "1"}, error)) << error;
  EXPECT_NEAR(TurnedDegrees(), -20, 0.01f);
  // A key still held would keep turning the board in later frames.
  EXPECT_FALSE(engine.Events().KeyHeld("Right"));
  ASSERT_TRUE(Command({"type", "4,2", "3"}, error)) << error;
  EXPECT_EQ(At(4, 2)->GetTileType(), 3);
  // A turn is bounded so that the command ends within a few seconds of work; 1e9 s once ran
  // for over a minute, 1e308 overflowed the frame count and 0x10 was read as 16.
  for (auto args : std::vector<std::vector<std::string>>{{"left", "-1"},
                                                         {"left", "soon"},
                                                         {"left", "1e9"},
                                                         {"right", "1e308"},
                                                         {"left", "0x10"},
                                                         {"left", "nan"},
                                                         {"type", "4,2", "5"},
                                                         {"type", "4,9", "1"},
                                                         {"spin"}}) {
    // Emptied so that the previous case's message cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(Command(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
