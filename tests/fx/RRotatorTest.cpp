#include "fx/RRotator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"

namespace {

float DegreesBetween(engine::Quat a, engine::Quat b) {
  float d = std::min(1.0f, std::fabs(engine::Quat::Dot(a, b)));
  return 2 * std::acos(d) * 180.0f / 3.14159265f;
}

TEST(RRotatorTest, TakesANewCosmeticTargetEverySecondAndReachesItWellBefore) {
  engine::Engine engine, untouched;
  engine::GameObject& o = engine.CreateObject("Rock");
  auto& tumble = o.AddComponent<RRotator>();
  engine.RunFrames(2);  // the first target comes on the frame after the first run
  std::vector<engine::Quat> targets{tumble.nextRot};
  EXPECT_NE(targets.back(), engine::Quat::Identity());
  for (int second = 0; second < 3; ++second) {
    engine.RunFrames(36);
    EXPECT_LT(DegreesBetween(o.Rotation(), tumble.nextRot), 0.01f) << second;
    EXPECT_EQ(tumble.nextRot, targets.back()) << second;
    engine.RunFrames(second == 0 ? 23 : 24);  // the rhythm counts from the first run
    EXPECT_NE(tumble.nextRot, targets.back()) << "a new target at the full second";
    targets.push_back(tumble.nextRot);
    EXPECT_EQ(tumble.counter, 0);
  }
  EXPECT_EQ(engine.Rng().NextU32(), untouched.Rng().NextU32()) << "the game's stream moved";
}

// The share of the way covered grows by one frame time each frame, so a slow frame rate
// leaves the object short of each target when the next one comes.
TEST(RRotatorTest, LeftShortOfEachTargetAtLowFrameRates) {
  struct Case {
    double step;
    float remaining;  // share of the turn still to go when the next target comes
  };
  for (Case c : {Case{0.25, 1 * 0.75f * 0.5f * 0.25f}, {0.5, 0.5f}}) {
    SCOPED_TRACE(c.step);
    engine::Engine engine;
    engine::GameObject& o = engine.CreateObject("Rock");
    auto& tumble = o.AddComponent<RRotator>();
    const int framesPerTarget = static_cast<int>(std::lround(1 / c.step));
    // The first target comes a frame late and lives shorter; look at the second.
    engine.RunFrames(1 + framesPerTarget, c.step);
    const engine::Quat from = o.Rotation(), to = tumble.nextRot;
    engine.RunFrames(framesPerTarget, c.step);
    EXPECT_NE(tumble.nextRot, to) << "the next target is due";
    EXPECT_NEAR(DegreesBetween(o.Rotation(), to) / DegreesBetween(from, to), c.remaining, 1e-3);
  }
}

}  // namespace
