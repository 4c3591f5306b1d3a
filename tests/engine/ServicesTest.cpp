/*
 * Checks the platform services that an engine carries: network reachability, application control,
 * settings, adverts and the data folder. Each test makes its own engine, so no override, setting
 * or folder carries over to another. Settings are read both from the shipped file and from small
 * broken texts, where faults are collected in a list while the readable fields are still filled
 * in.
 */
#include "engine/Services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// From the build's source root: __FILE__ may be relative to wherever the compiler ran.
const std::filesystem::path kAssets = std::filesystem::path(HEXFRAY_SOURCE_DIR) / "assets";

// An empty pinned value means that no override is given and the probe decides.
struct OverrideCase {
  std::optional<bool> pinned;
  bool probe;
  bool expected;
};

class ReachabilityTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(ReachabilityTest, CommandLineOverridesTheInterfaceCheck) {
  Engine engine;
  Reachability& net = engine.Platform().Network();
  bool answer = GetParam().probe;
  net.SetProbe([answer] { return answer; });
  net.SetOverride(GetParam().pinned);
  EXPECT_EQ(net.IsReachable(), GetParam().expected);
}

// In the first two cases the pinned value and the probe disagree, so the result shows which one
// won. The last two have no override and must follow the probe both ways.
INSTANTIATE_TEST_SUITE_P(Cases, ReachabilityTest,
                         ::testing::Values(OverrideCase{true, false, true},
                                           OverrideCase{false, true, false},
                                           OverrideCase{std::nullopt, true, true},
                                           OverrideCase{std::nullopt, false, false}));

TEST(ReachabilityProbeTest, InterfacesAreLookedAtOncePerFrame) {
  Engine engine;
  Reachability& net = engine.Platform().Network();
  int probes = 0;
  bool up = false;
  // Captures by reference, so the test can change the answer between calls and count how often it
  // was asked.
  net.SetProbe([&] {
    ++probes;
    return up;
  });
  EXPECT_FALSE(net.IsReachable());
  up = true;
  EXPECT_FALSE(net.IsReachable()) << "one answer within a frame";
  engine.Step(engine::kFixedStep);
  EXPECT_TRUE(net.IsReachable());
  // Three questions but two probes: the second was answered from the first, and the step to a new
  // frame made the third ask again.
  EXPECT_EQ(probes, 2);
}

TEST(ApplicationTest, QuitAsksTheEngineAndFrameRateDefaultsToSixty) {
  Engine engine;
  Application& app = engine.Platform().App();
  EXPECT_EQ(app.TargetFrameRate(), 60);
  app.SetTargetFrameRate(30);
  EXPECT_EQ(app.TargetFrameRate(), 30);
  EXPECT_FALSE(engine.QuitRequested());
  // Quitting only sets a request that the engine reports; the call returns and the test goes on.
  app.Quit();
  EXPECT_TRUE(engine.QuitRequested());
}

TEST(SettingsTest, ShippedSettingsHoldEveryIdentifierAndTiming) {
  Engine engine;
  // Collects the faults, so that a failed load can print what was wrong with the file.
  Faults errors;
  ASSERT_TRUE(engine.Platform().LoadSettings(kAssets / "settings.json", errors))
      << ::testing::PrintToString(errors.Lines());
  const AppSettings& s = engine.Platform().Settings();
  for (const std::string* id :
       {&s.applicationId, &s.adsAppId, &s.interstitialUnit, &s.appOpenUnit, &s.rewardedUnit})
    EXPECT_FALSE(id->empty());
  EXPECT_GT(s.interstitialSeconds, 0);
  EXPECT_GT(s.appOpenSeconds, 0);
  EXPECT_EQ(s.rewardedSeconds, 5);
  EXPECT_FALSE(s.advertLines.empty());
  // The advert service reads the loaded values.
  ASSERT_TRUE(engine.Platform().Ads().ShowRewarded(engine.CreateObject("Owner"), nullptr));
  EXPECT_EQ(engine.Platform().Ads().LastUnit(), s.rewardedUnit);
}

TEST(SettingsTest, BrokenSettingsNameTheFileAndTheField) {
  // The only fault is a number where appOpenUnit needs a text. The durations of the other two
  // adverts and the advert lines are missing or empty, and that adds no fault.
  DataFile file = DataFile::Parse("settings.json", R"({
    "application": {"id": "x"},
    "ads": {"appId": "a", "interstitialUnit": "i", "appOpenUnit": 7, "rewardedUnit": "r",
            "rewardedSeconds": 4, "lines": []}
  })");
  Faults faults;
  AppSettings s = ReadSettings(file, faults);
  std::vector<std::string> errors = faults.Lines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("settings.json"));
  EXPECT_THAT(errors[0], HasSubstr("appOpenUnit"));
  EXPECT_EQ(s.rewardedUnit, "r") << "the readable fields are kept";
  EXPECT_EQ(s.rewardedSeconds, 4);

  // Here the whole ads section is a number, so none of its fields can be read. The single fault
  // names the section by its path and shows the value found.
  DataFile notAnObject =
      DataFile::Parse("settings.json", R"({"application": {"id": "x"}, "ads": 7})");
  Faults notAnObjectFaults;
  ReadSettings(notAnObject, notAnObjectFaults);
  EXPECT_EQ(notAnObjectFaults.Lines(),
            std::vector<std::string>{"settings.json: /ads: expected an object, found 7"})
      << "one wrong value is told once, not once per field under it";

  Engine engine;
  Faults missing;
  // A missing file makes the load return false and is reported through the same list of faults, by
  // name.
  EXPECT_FALSE(engine.Platform().LoadSettings(kAssets / "no-such-settings.json", missing));
  ASSERT_FALSE(missing.Empty());
  EXPECT_THAT(missing.Lines()[0], HasSubstr("no-such-settings.json"));
}

TEST(DataFolderServiceTest, ReadsInsideTheFolderAndRefusesEscapes) {
  Engine engine;
  engine.Platform().SetDataFolder(kAssets);
  TextFile ok = engine.Platform().ReadDataText("settings.json");
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_THAT(ok.text, HasSubstr("rewardedUnit"));
  // One path climbs out directly, one is absolute and would replace the folder when joined to it,
  // and one enters a folder first and then climbs two levels, which ends one above the start. The
  // error must say refused, so a plain failure to find the file is not enough.
  for (const char* bad : {"../CMakeLists.txt", "/etc/hostname", "a/../../x"}) {
    TextFile refused = engine.Platform().ReadDataText(bad);
    EXPECT_FALSE(refused.ok) << bad;
    EXPECT_THAT(refused.error, HasSubstr("refused"));
  }
}

}  // namespace
}  // namespace engine
