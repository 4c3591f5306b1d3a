/*
 * Runs the swap board's autoplay from the command line through RunApp and judges it by the exit
 * code and the printed text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;

class Match3AutoplayTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--offline", "--save", save.string()});
    std::istringstream in;
    return RunApp(args, in, out, err);
  }
  ScopedTempDir temp{"hexfray-autoplay"};
  const fs::path save = temp / "save.db";
  std::ostringstream out, err;
};

TEST_F(Match3AutoplayTest, PlaysTheSwapBoardMoveByMoveToItsEnd) {
  // The seed is fixed because the test goes on to check details of the printed game.
  ASSERT_EQ(Run({"--scene", "Match3", "--autoplay", "--seed", "4"}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("Move 1: ("), std::string::npos) << text;
  EXPECT_NE(text.find("The autoplay made "), std::string::npos) << text;
  // The enemy of 300 health takes 10 a clearing step: 30 steps end the fight.
  EXPECT_NE(text.find("The enemy is dead.\n"), std::string::npos) << text;
  // The leading space makes the number match whole, so a count such as 130 would not pass.
  EXPECT_NE(text.find(" 30 clearing steps"), std::string::npos) << text;
}

TEST_F(Match3AutoplayTest, ASceneWithoutASwapBoardIsRefusedByName) {
  // Exit code 2 marks the refusal, and the message must quote the scene asked for.
  EXPECT_EQ(Run({"--scene", "Forest", "--autoplay"}), 2);
  EXPECT_NE(err.str().find("\"Forest\" has none"), std::string::npos) << err.str();
}

}  // namespace
