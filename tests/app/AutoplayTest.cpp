#include "app/Autoplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/RunPlan.h"
#include "tests/ScopedEnv.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;

// The bot's runs as the balance script asks for them, with the player's data folder watched:
// every game is set up as the player's is, yet its save lives in memory only.
TEST(AutoplayTest, TheHeadlessBotPlaysWhatIsAskedAndLeavesNoSave) {
  ScopedTempDir home("hexfray-autoplay-home");
  const ScopedEnv data("XDG_DATA_HOME", home.Path().string());
  struct Case {
    std::vector<std::string> args;
    bool tournament;
  };
  for (const Case& c :
       {Case{{"--level", "5"}, false}, Case{{"--level", "5", "--tournament"}, true}}) {
    SCOPED_TRACE(c.tournament ? "tournament" : "normal battle");
    std::vector<std::string> args = {"--headless", "--autoplay", "--runs", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(RunApp(args, in, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    int runs = 0;
    for (std::string line; std::getline(lines, line); ++runs) {
      const nlohmann::json run = nlohmann::json::parse(line);
      EXPECT_EQ(run["level"], 5);
      EXPECT_EQ(run["seed"], kReplaySeed + runs);
      EXPECT_EQ(run.value("tournament", false), c.tournament) << line;
      EXPECT_FALSE(run.contains("timedOut")) << line;
    }
    EXPECT_EQ(runs, 2);
  }
  EXPECT_TRUE(fs::is_empty(home.Path())) << "the bot wrote into the player's data folder";
}

}  // namespace
