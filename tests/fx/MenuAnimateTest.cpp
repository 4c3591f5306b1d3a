/*
 * Checks which animation the menu hero shows, and on which frame it changes. A press starts a
 * gesture at once and schedules a return to "idel" nine frames later, while a first idle comes by
 * itself after 2.5 seconds. InitCount tells a restart from an animation left running, which the
 * name alone cannot show.
 */
#include "fx/MenuAnimate.h"

#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Engine.h"

namespace {

// Members are built in this order: the hero needs the engine, and the skeleton is in place before
// the menu component is added.
struct MenuAnimatePressTest : ::testing::Test {
  engine::Engine engine;
  engine::GameObject& hero = engine.CreateObject("MenuHero");
  engine::SkeletonAnimation& display = hero.AddComponent<engine::SkeletonAnimation>();
  MenuAnimate& menu = hero.AddComponent<MenuAnimate>();
  static constexpr int kGestureFrames = 9;  // 0.15 s at 60 frames a second

  // Past the first idle, so every test starts from "idel".
  void SetUp() override { engine.RunFor(2.6); }
};

TEST(MenuAnimateTest, FirstIdlesTwoAndAHalfSecondsAfterItFirstRuns) {
  engine::Engine engine;
  engine::GameObject& hero = engine.CreateObject("MenuHero");
  auto& display = hero.AddComponent<engine::SkeletonAnimation>();
  display.AnimationName = "intro";
  display.Initialize();
  hero.AddComponent<MenuAnimate>();
  // One frame to start and 149 more, one short of the 150 that make 2.5 seconds.
  engine.RunFrames(1 + 149);
  EXPECT_EQ(display.Animation(), "intro");
  engine.RunFrames(1);
  EXPECT_EQ(display.Animation(), "idel");
}

TEST_F(MenuAnimatePressTest, EachButtonPlaysItsGestureFromTheStartThenIdlesAfterAMoment) {
  for (auto [button, gesture] : {std::pair{"Play", "select1"},
                                 {"Upgrade", "select2"},
                                 {"Setting", "select3"},
                                 {"Exit", "back"}}) {
    SCOPED_TRACE(button);
    const int inits = display.InitCount();
    menu.PlayAnim(button);
    EXPECT_EQ(display.Animation(), gesture);
    EXPECT_EQ(display.InitCount(), inits + 1) << "a gesture restarts from its beginning";
    EXPECT_DOUBLE_EQ(display.StartTime(), engine.GameClock().Time());
    engine.RunFrames(kGestureFrames - 1);
    EXPECT_EQ(display.Animation(), gesture);
    engine.RunFrames(1);
    EXPECT_EQ(display.Animation(), "idel");
  }
}

TEST_F(MenuAnimatePressTest, AButtonWithoutAGestureLeavesTheAnimationRunning) {
  menu.PlayAnim("Exit");
  // Names match by case, so "play" is as unknown as "Shop" or an empty name.
  for (const char* other : {"Shop", "play", ""}) {
    const int inits = display.InitCount();
    menu.PlayAnim(other);
    EXPECT_EQ(display.Animation(), "back") << other;
    EXPECT_EQ(display.InitCount(), inits) << other;
  }
  engine.SendMessage(&hero, "PlayAnim", 3);  // not a name at all
  EXPECT_EQ(display.Animation(), "back");
}

TEST_F(MenuAnimatePressTest, QuickPressesEachBringTheirOwnReturnToIdle) {
  engine.SendMessage(&hero, "PlayAnim", "Play");  // as a menu button calls it
  engine.RunFrames(6);
  menu.PlayAnim("Upgrade");
  // The first press was at frame 0 and the second at 6, so this stops at frame 9, when the first
  // return is due.
  engine.RunFrames(kGestureFrames - 6);
  EXPECT_EQ(display.Animation(), "idel") << "the first press's return cuts the second gesture";
  const int inits = display.InitCount();
  engine.RunFrames(6);
  EXPECT_EQ(display.Animation(), "idel");
  // At frame 15 the second return restarts an idle already showing, so only the count reveals it.
  EXPECT_EQ(display.InitCount(), inits + 1) << "the second press returns to idle too";
}

}  // namespace
