#include "frontend/SkeletonMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace frontend {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Each movement at the moments that show its shape: under way, at its height, once over, and
// turned the other way (an offset toward where the sprite faces flips with it).
TEST(SkeletonMotion, EachMovementPlacesTheSpriteAsTimeGoesOn) {
  struct Case {
    Motion motion;
    double t;
    float facing;
    MotionPose pose;
  };
  const float half = std::sin(3.14159265f / 2);
  const Case cases[] = {
      {Motion::None, 0.3, 1, {0, 0, 1, 0, false, kNever}},
      {Motion::Guard, 0.0, 1, {-0.04f, 0, 1, 0, false, kNever}},
      {Motion::Guard, 5.0, -1, {0.04f, 0, 1, 0, false, kNever}},
      // The bob is drawn in steps of a quarter second and says when the next one shows.
      {Motion::Bob, 0.1, 1, {0, 0, 1, 0, false, 0.25}},
      {Motion::Bob,
       0.3,
       1,
       {0, 0.015f * std::sin(0.25f * 2 * 3.14159265f / 1.8f), 1, 0, false, 0.5}},
      {Motion::Walk, 0.125, 1, {0, 0.03f, 1, 0, true, kNever}},
      {Motion::Walk, 100.0, 1, {0, 0, 1, 0, true, kNever}},  // walks for as long as it lasts
      {Motion::Lunge, 0.225, 1, {0.22f * half, 0.04f * half, 1, 0, true, kNever}},
      {Motion::Lunge, 0.225, -1, {-0.22f * half, 0.04f * half, 1, 0, true, kNever}},
      {Motion::Lunge, 0.46, 1, {0, 0, 1, 0, false, kNever}},
      {Motion::Cast, 0.3, 1, {0, 0.05f * half, 1, 0.5f * half, true, kNever}},
      {Motion::Cast, 0.61, 1, {0, 0, 1, 0, false, kNever}},
      {Motion::Hit, 0.0, 1, {0, 0, 1, 0.9f, true, kNever}},
      {Motion::Hit, 0.36, 1, {0, 0, 1, 0, false, kNever}},
      {Motion::Fade, 0.6, 1, {0, -0.04f, 0.5f, 0, true, kNever}},
      {Motion::Fade, 2.0, 1, {0, -0.08f, 0, 0, false, kNever}},  // stays gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kMotionNames.Name(c.motion)) + " at " + std::to_string(c.t) +
                 " facing " + std::to_string(c.facing));
    MotionPose p = PoseAt(c.motion, c.t, c.facing);
    EXPECT_NEAR(p.dx, c.pose.dx, 1e-5f);
    EXPECT_NEAR(p.dy, c.pose.dy, 1e-5f);
    EXPECT_NEAR(p.alpha, c.pose.alpha, 1e-5f);
    EXPECT_NEAR(p.flash, c.pose.flash, 1e-5f);
    EXPECT_EQ(p.moving, c.pose.moving);
    EXPECT_EQ(p.nextStep, c.pose.nextStep);
  }
}

// A looping animation starts over, one that does not holds its last frame and says no more
// changes are due; a single frame never changes.
TEST(SkeletonMotion, FramesFollowTheTimeAndLoopOrHold) {
  struct Case {
    int frames;
    float fps;
    bool looping;
    double t;
    FrameStep step;
  };
  const Case cases[] = {
      {4, 8, true, 0.0, {0, 0.125}},   {4, 8, true, 0.3, {2, 0.375}},
      {4, 8, true, 0.55, {0, 0.625}},  {4, 8, false, 0.3, {2, 0.375}},
      {4, 8, false, 0.4, {3, kNever}}, {4, 8, false, 9.0, {3, kNever}},
      {1, 8, true, 0.3, {0, kNever}},  {3, 2, true, 1.2, {2, 1.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.fps) + " fps, " +
                 (c.looping ? "looping" : "once") + ", at " + std::to_string(c.t));
    FrameStep step = FrameAt(c.frames, c.fps, c.looping, c.t);
    EXPECT_EQ(step.index, c.step.index);
    EXPECT_DOUBLE_EQ(step.next, c.step.next);
  }
}

// A hit shakes the sprite back and forth while its flash fades.
TEST(SkeletonMotion, AHitShakesWhileItsFlashFades) {
  float lastFlash = 1;
  bool back = false, forth = false;
  for (double t = 0.01; t < 0.35; t += 0.02) {
    MotionPose p = PoseAt(Motion::Hit, t, 1);
    EXPECT_LT(p.flash, lastFlash) << t;
    lastFlash = p.flash;
    back |= p.dx < -0.005f;
    forth |= p.dx > 0.005f;
  }
  EXPECT_TRUE(back && forth);
}

}  // namespace
}  // namespace frontend
