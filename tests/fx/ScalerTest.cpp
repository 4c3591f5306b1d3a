/*
 * Checks how Scaler swings its target between the starting scale and 1.25 times that scale. The
 * first frame takes the starting scale, then the target flips every 0.3 seconds, and the object's
 * own scale follows only while pulsing is on.
 */
#include "fx/Scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

namespace {

TEST(ScalerTest, EasesTowardATargetThatFlipsEveryThreeTenthsOnlyWhilePulsing) {
  engine::Engine engine;
  engine::GameObject& o = engine.CreateObject("Pulse");
  o.localScale = {2, 2, 2};
  auto& scaler = o.AddComponent<Scaler>();
  engine.RunFrames(1);
  // The larger target derives from the scale found on the first frame: 2 * 1.25 = 2.5.
  EXPECT_FLOAT_EQ(scaler.MaxScale.x, 2.5f);
  EXPECT_FLOAT_EQ(scaler.TargetScale.x, 2.5f);
  engine.RunFor(0.3);
  EXPECT_FLOAT_EQ(scaler.TargetScale.x, 2) << "the target flips even while not pulsing";
  EXPECT_FLOAT_EQ(o.localScale.x, 2);
  scaler.IsPulsing = true;
  engine.RunFor(0.5);  // past the next flip, toward 2.5
  EXPECT_GT(o.localScale.x, 2);
  EXPECT_LT(o.localScale.x, 2.5f);
}

TEST(ScalerTest, FlipsOnTheBeatAndNeverQuiteReachesATarget) {
  engine::Engine engine;
  engine::GameObject& o = engine.CreateObject("Pulse");
  auto& scaler = o.AddComponent<Scaler>();
  scaler.IsPulsing = true;
  engine.RunFrames(1);
  // The beat counts from the first frame, so flip times are taken relative to it. A span of 1.25
  // seconds holds the flips at 0.3, 0.6, 0.9 and 1.2.
  const double start = engine.GameClock().Time();
  std::vector<double> flips;
  float peak = 1;
  bool towardMax = true;
  while (engine.GameClock().Time() < start + 1.25) {
    engine.RunFrames(1);
    // 1.1 lies between the two targets, 1 and 1.25, so it tells which one is set.
    bool nowTowardMax = scaler.TargetScale.x > 1.1f;
    if (nowTowardMax != towardMax) flips.push_back(engine.GameClock().Time() - start);
    towardMax = nowTowardMax;
    peak = std::max(peak, o.localScale.x);
  }
  ASSERT_EQ(flips.size(), 4u);
  for (size_t i = 0; i < flips.size(); ++i)
    EXPECT_NEAR(flips[i], 0.3 * static_cast<double>(i + 1), 1e-6) << i;
  // Eased by twice the frame time, a beat covers about half of what is left: the pulse swells
  // well past 1.1 yet never to 1.25.
  EXPECT_GT(peak, 1.1f);
  EXPECT_LT(peak, 1.2f);
}

TEST(ScalerTest, ANothingScaleFlipsItsTargetButStaysNothing) {
  engine::Engine engine;
  engine::GameObject& o = engine.CreateObject("Pulse");
  o.localScale = {};
  auto& scaler = o.AddComponent<Scaler>();
  scaler.IsPulsing = true;
  engine.RunFor(1);
  EXPECT_EQ(scaler.MaxScale, engine::Vec3{});
  EXPECT_EQ(o.localScale, engine::Vec3{});
}

}  // namespace
