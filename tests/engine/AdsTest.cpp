/*
 * Runs the placeholder adverts through their whole life: shown as a panel, closed by time or a
 * tap, and for rewarded ones paid out through a callback. The fixture gives each kind its own unit
 * and length, and the tests count frames to pin the exact one where an advert ends. The service
 * shows one advert at a time, so each test must see one end before another can start.
 */
#include "engine/Ads.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Services.h"
#include "engine/Ui.h"

namespace engine {
namespace {

constexpr int kFramesPerSecond = 60;

class AdsTest : public ::testing::Test {
 protected:
  // The owner outlives scene loads, so listeners and rewards tied to it stay deliverable when a
  // test changes scene.
  AdsTest() {
    AppSettings s;
    s.interstitialUnit = "unit.interstitial";
    s.appOpenUnit = "unit.app-open";
    s.rewardedUnit = "unit.rewarded";
    s.interstitialSeconds = 3;
    s.appOpenSeconds = 2;
    s.rewardedSeconds = 5;
    s.advertSortingOrder = 1000;
    s.advertLines = {"First line", "Second line"};
    engine.Platform().SetSettings(s);
    engine.CreateObject("Owner").DontDestroyOnLoad();
  }
  AdService& Ads() { return engine.Platform().Ads(); }
  GameObject& Owner() { return *engine.FindIncludingInactive("Owner"); }
  std::string PanelText(const char* child) {
    GameObject* o = Ads().Panel() ? Ads().Panel()->FindChild(child) : nullptr;
    return o ? o->GetComponent<Text>()->text : "<none>";
  }
  // Press and release at one point, then a frame for the effects to be carried out.
  void Tap(Vec2 at = {540, 960}) {
    engine.Events().PointerDown(at, 0, true);
    engine.Events().PointerUp(at, 0, true);
    engine.Step(engine::kFixedStep);
  }
  // Shares its name with the namespace. A name before :: is looked up without regard to objects,
  // so engine::kFixedStep still means the namespace.
  Engine engine;
};

struct TimedCase {
  bool appOpen;
  int seconds;
};

class TimedAdvertTest : public AdsTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedAdvertTest, ClosesAfterItsSecondsOfUnscaledTimeEvenWhenPaused) {
  engine.GameClock().SetTimeScale(0);
  bool shown = GetParam().appOpen ? Ads().ShowAppOpen() : Ads().ShowInterstitial();
  ASSERT_TRUE(shown);
  EXPECT_EQ(Ads().LastUnit(), GetParam().appOpen ? "unit.app-open" : "unit.interstitial");
  // A Ref compares equal to null once its object is destroyed, which is how the test sees the
  // panel go.
  Ref<GameObject> panel = Ads().Panel();
  EXPECT_EQ(PanelText("Line"), "First line");
  // One frame short of the end: 3 × 60 - 1 = 179 for the interstitial and 119 for the app-open
  // advert.
  engine.RunFrames(GetParam().seconds * kFramesPerSecond - 1);
  EXPECT_TRUE(Ads().IsShowing());
  engine.RunFrames(1);
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_EQ(panel, nullptr);
  EXPECT_EQ(Ads().ShownCount(GetParam().appOpen ? AdvertKind::AppOpen : AdvertKind::Interstitial),
            1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimedAdvertTest,
                         ::testing::Values(TimedCase{false, 3}, TimedCase{true, 2}));

// The button lies under the same point as the tap, on a canvas of order 100 against the advert's
// 1000. So the first tap shows who receives it, and the second shows that the button works once
// the panel is gone.
TEST_F(AdsTest, PanelIsTopmostSurvivesSceneChangesAndClosesOnATap) {
  engine.RegisterScene(0, "Menu", [](Engine& e) {
    GameObject& ui = e.CreateObject("MenuCanvas");
    ui.AddComponent<Canvas>().sortingOrder = 100;
    GameObject& b = e.CreateObject("PlayButton", &ui);
    b.SetPosition({540, 960, 0});
    b.AddComponent<Image>().size = {400, 200};
    b.AddComponent<Button>();
  });
  ASSERT_TRUE(engine.LoadSceneNow("Menu"));

  ASSERT_TRUE(Ads().ShowInterstitial());
  EXPECT_FALSE(Ads().ShowAppOpen()) << "one advert at a time";
  auto hits = engine.Events().RaycastAll({540, 960});
  ASSERT_FALSE(hits.empty());
  EXPECT_TRUE(hits.front()->IsDescendantOf(Ads().Panel()));
  EXPECT_EQ(hits.front()->GetComponent<Image>()->sprite, "ui.panel");

  ASSERT_TRUE(engine.LoadScene(0));
  engine.Step(engine::kFixedStep);
  EXPECT_TRUE(Ads().IsShowing());
  int clicks = 0;
  // Looked up after the scene was loaded again, since the earlier button went with the old scene.
  engine.Find("MenuCanvas/PlayButton")->GetComponent<Button>()->AddListener(Owner(), [&] {
    ++clicks;
  });
  Tap();
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_EQ(clicks, 0) << "the tap was the advert's";
  Tap();
  EXPECT_EQ(clicks, 1);

  // The refused call above took no line; had it done so, the two lines would have come round to
  // the first again.
  ASSERT_TRUE(Ads().ShowAppOpen());
  EXPECT_EQ(PanelText("Line"), "Second line") << "lines take turns";
}

// The countdown rounds up: after 59 frames just over 4 s remain and it still says 5, and frame 60
// turns it to 4. The remaining 240 frames run at time scale 0, so the reward also comes on
// unscaled time.
TEST_F(AdsTest, RewardedCountsDownAndReportsCompletionOnce) {
  int rewards = 0;
  ASSERT_TRUE(Ads().ShowRewarded(Owner(), [&] { ++rewards; }));
  EXPECT_EQ(Ads().LastUnit(), "unit.rewarded");
  EXPECT_EQ(PanelText("Countdown"), "Reward in 5");
  engine.RunFrames(kFramesPerSecond - 1);
  EXPECT_EQ(PanelText("Countdown"), "Reward in 5");
  engine.RunFrames(1);
  EXPECT_EQ(PanelText("Countdown"), "Reward in 4");
  engine.GameClock().SetTimeScale(0);
  engine.RunFrames(4 * kFramesPerSecond - 1);
  EXPECT_EQ(PanelText("Countdown"), "Reward in 1");
  EXPECT_EQ(rewards, 0);
  engine.RunFrames(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(Ads().IsShowing());
  // Long after the end, a second payout would show here.
  engine.RunFrames(10 * kFramesPerSecond);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Ads().RewardsGranted(), 1);
}

TEST_F(AdsTest, TapBeforeTheEndSkipsTheReward) {
  int rewards = 0;
  ASSERT_TRUE(Ads().ShowRewarded(Owner(), [&] { ++rewards; }));
  // One second short of the five, so the tap closes the advert unpaid.
  engine.RunFrames(4 * kFramesPerSecond);
  Tap();
  EXPECT_FALSE(Ads().IsShowing());
  engine.RunFrames(5 * kFramesPerSecond);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(Ads().RewardsSkipped(), 1);
}

TEST_F(AdsTest, RewardOfAnOwnerThatIsGoneIsNotDelivered) {
  GameObject& owner = engine.CreateObject("GameManager");
  bool called = false;
  ASSERT_TRUE(Ads().ShowRewarded(owner, [&] { called = true; }));
  // The advert runs to its end without its owner; only the callback is dropped.
  engine.Destroy(&owner);
  engine.RunFrames(5 * kFramesPerSecond);
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_FALSE(called);
}

TEST_F(AdsTest, PanelRemovedFromOutsideFreesTheService) {
  bool called = false;
  ASSERT_TRUE(Ads().ShowRewarded(Owner(), [&] { called = true; }));
  engine.Destroy(Ads().Panel());
  // No frame is run in between, so the service must notice the lost panel at once. The later wait
  // shows that the first advert's reward does not arrive with the second.
  EXPECT_FALSE(Ads().IsShowing());
  EXPECT_TRUE(Ads().ShowInterstitial());
  engine.RunFrames(10 * kFramesPerSecond);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
