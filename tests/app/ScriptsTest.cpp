/*
 * Turns each .txt file in the scripts directory into a test of its own. Scripts() collects the
 * file names when the suite is instantiated, NameOf makes test names of them, and the test body
 * plays each one on a fresh save.
 */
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

// Every scenario under tests/app/scripts runs headless and must end with exit code 0. A script
// states its own expectations with `expect`.
std::vector<std::string> Scripts() {
  std::vector<std::string> names;
  fs::path dir = fs::path(HEXFRAY_SOURCE_DIR) / "tests/app/scripts";
  // A missing directory gives no tests, where directory_iterator would throw.
  if (!fs::exists(dir)) return names;
  for (auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

class ScenarioScript : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioScript, RunsToTheEndWithEveryExpectationMet) {
  fs::path script = fs::path(HEXFRAY_SOURCE_DIR) / "tests/app/scripts" / GetParam();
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
// Without this line GoogleTest reports a failure when Scripts() is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScenarioScript);

}  // namespace
