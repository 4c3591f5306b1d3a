/*
 * Checks that SpriteScroller drifts a layer by its speed in game time and sets it back to the
 * right after it passes x = -3200 going left. Without a layer of its own to move, the scroller
 * moves the object it sits on.
 */
#include "fx/SpriteScroller.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(SpriteScrollerTest, DriftsLeftAndJumpsBackOncePastTheLeftEnd) {
  engine::Engine engine;
  engine::GameObject& layer = engine.CreateObject("Clouds");
  layer.localPosition = {-3150, 40, 0};
  auto& scroller = layer.AddComponent<SpriteScroller>();  // 10 units a second to the left
  engine.RunFrames(1);
  EXPECT_EQ(scroller.oldPosition, (engine::Vec3{-3150, 40, 0}));
  // The first frame already moved the layer 10 / 60 = 0.167 units, so it ends near -3150 - 0.167 -
  // 45 = -3195.167.
  engine.RunFor(4.5);
  EXPECT_NEAR(layer.localPosition.x, -3195.167f, 0.05f)
      << "45 units in 4.5 s after the first frame's step";
  const float step = 10.0f / 60;
  int jumps = 0;
  float lowest = 0, last = layer.localPosition.x;
  // Sixty frames drift 10 units in all, enough to pass the end once from here. A rise in x can
  // only be the jump, since the drift lowers it.
  for (int frame = 0; frame < 60; ++frame) {
    engine.RunFrames(1);
    jumps += layer.localPosition.x > last;
    lowest = std::min(lowest, layer.localPosition.x);
    last = layer.localPosition.x;
  }
  EXPECT_EQ(jumps, 1);
  EXPECT_GE(lowest, -3200 - step) << "it may pass the end by one frame's drift, no more";
  EXPECT_FLOAT_EQ(layer.localPosition.y, 40);
}

TEST(SpriteScrollerTest, MovesTheLayerItIsGivenAndNeverJumpsWhileGoingRight) {
  engine::Engine engine;
  engine::GameObject& holder = engine.CreateObject("Backdrop");
  engine::GameObject& layer = engine.CreateObject("Hills", &holder);
  layer.localPosition = {-3100, 0, 0};
  auto& scroller = holder.AddComponent<SpriteScroller>();
  // With the layer given, the holder must stay at its origin while the layer goes from -3100 to
  // -2900.
  scroller.tf = &layer;
  scroller.speed = {100, 0, 0};
  engine.RunFor(2);
  EXPECT_NEAR(layer.localPosition.x, -2900, 1e-2);
  EXPECT_EQ(holder.localPosition, engine::Vec3{});
  engine.Destroy(&layer);
  engine.RunFrames(1);  // a scroller whose layer went does nothing
}

}  // namespace
