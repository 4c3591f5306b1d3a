#include "app/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hexfray-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  int Run(std::vector<std::string> args, const std::string& script = "") {
    args.push_back("--save");
    args.push_back((dir / "save.db").string());
    std::istringstream in(script);
    return RunApp(args, in, out, err);
  }
  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(AppTest, ScriptedBattleSceneWithPrefsAndExpect) {
  const char* script =
      "scene Forest\n"
      "pref LastC int 120\n"
      "wait 1.5\n"
      "dump\n"
      "expect /scene \"Forest\"\n"
      "expect /prefs/LastC 120\n";
  EXPECT_EQ(Run({"--headless", "--script", "-", "--offline"}, script), 0) << err.str();
  EXPECT_NE(out.str().find("\"scene\":\"Forest\""), std::string::npos);
}

TEST_F(AppTest, AWrongExpectEndsTheProcessWithExitCodeOne) {
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\nexpect /prefs/LastC 7\n"), 1);
  EXPECT_NE(err.str().find("/prefs/LastC"), std::string::npos) << err.str();
}

TEST_F(AppTest, SavedValuesSurviveTheNextRun) {
  ASSERT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\npref LastC int 900\nframes 1\n"),
            0);
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\nexpect /prefs/LastC 900\n"), 0)
      << err.str();
}

TEST_F(AppTest, AGarbageSaveIsKeptAsideAndTheGameStartsFresh) {
  {
    std::ofstream garbage(dir / "save.db", std::ios::binary);
    garbage << "this is not a save file at all, just words";
  }
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\nexpect /prefs {}\n"), 0)
      << err.str();
  EXPECT_NE(err.str().find("save.db"), std::string::npos) << err.str();
  int kept = 0;
  for (auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find("save.db.corrupt-") == 0) ++kept;
  EXPECT_EQ(kept, 1);
}

TEST_F(AppTest, TheHeadlessDemoPlaysMovesAndEnds) {
  EXPECT_EQ(Run({"--headless", "--seed", "3"}), 0) << err.str();
  EXPECT_NE(out.str().find("Move 1: a chain of"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("ends"), std::string::npos);
}

#ifdef HEXFRAY_HAS_FRONTEND
TEST_F(AppTest, AHeadlessScreenshotPicturesTheSceneAfterItsScript) {
  fs::path shot = dir / "board.png";
  EXPECT_EQ(Run({"--headless", "--script", "-", "--screenshot", shot.string(), "--at", "0.2"},
                "scene Cave\nframes 1\npress tile:3,2\nmove tile:3,3\n"),
            0)
      << err.str();
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 10000u);
}
#endif

TEST_F(AppTest, BadArgumentsAndUnknownScenesAreRefused) {
  EXPECT_EQ(Run({"--frobnicate"}), 2);
  EXPECT_EQ(Run({"--headless", "--scene", "Atlantis"}), 2);
  EXPECT_NE(err.str().find("Atlantis"), std::string::npos);
}

}  // namespace
