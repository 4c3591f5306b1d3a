#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;

fs::path ScriptDir() {
  return fs::path(HEXFRAY_SOURCE_DIR) / "tests/app/scripts";
}

// Every scenario under tests/app/scripts runs headless and must end with exit code 0. A script
// states its own expectations with `expect`.
std::vector<std::string> Scripts() {
  std::vector<std::string> names;
  std::error_code missing;  // told by ScriptsFolderTest
  for (auto& entry : fs::directory_iterator(ScriptDir(), missing))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ScenarioScript : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioScript, RunsToTheEndWithEveryExpectationMet) {
  fs::path script = ScriptDir() / GetParam();
  ScopedTempDir temp("hexfray-script");
  fs::path save = temp / "save.db";
  std::istringstream in;
  std::ostringstream out, err;
  int code =
      RunApp({"--headless", "--offline", "--script", script.string(), "--save", save.string()}, in,
             out, err);
  EXPECT_EQ(code, 0) << err.str();
}

// GoogleTest wants unique names of letters, digits and underscores: "a-b.txt" loses its four last
// characters and becomes "a_b", so "a_b.txt" beside it would clash.
std::string NameOf(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioScript, ::testing::ValuesIn(Scripts()), NameOf);

// A folder gone or emptied would leave the scenarios above with nothing to run, and pass.
TEST(ScriptsFolderTest, HoldsTheScenarios) {
  ASSERT_TRUE(fs::is_directory(ScriptDir())) << ScriptDir() << " is missing";
  EXPECT_FALSE(Scripts().empty()) << ScriptDir() << " holds no script";
}

}  // namespace
