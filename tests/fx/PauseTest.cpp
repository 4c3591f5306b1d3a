/*
 * Gives one object a set of presentation behaviours under a time scale of zero and runs the engine
 * for five seconds. Position, scale, rotation and label must then be as they began, the object
 * must still exist and the skeleton display must not have been initialised.
 */
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "fx/DelayDestroy.h"
#include "fx/LoadingText.h"
#include "fx/MenuAnimate.h"
#include "fx/ROT.h"
#include "fx/RRotator.h"
#include "fx/Scaler.h"
#include "fx/Shaker.h"
#include "fx/SpriteScroller.h"

namespace {

// Every presentation behaviour runs on game time, so the pause holds them all where they are.
TEST(PresentationPauseTest, ATimeScaleOfNothingHoldsEveryBehaviour) {
  engine::Engine engine;
  engine.GameClock().SetTimeScale(0);
  engine::GameObject& o = engine.CreateObject("Everything");
  o.localPosition = {5, 5, 0};
  // Pulsing has to be on: a Scaler that is not pulsing leaves the scale alone, so the scale check
  // would prove nothing about the clock.
  o.AddComponent<Scaler>().IsPulsing = true;
  o.AddComponent<Shaker>();
  o.AddComponent<RRotator>();
  o.AddComponent<ROT>().Speed = 90;
  o.AddComponent<SpriteScroller>();
  o.AddComponent<DelayDestroy>();
  auto& label = o.AddComponent<engine::Text>();
  label.text = "Loading";
  o.AddComponent<LoadingText>();
  auto& display = o.AddComponent<engine::SkeletonAnimation>();
  o.AddComponent<MenuAnimate>();
  // This reference tells whether DelayDestroy has removed the object, so it is asserted before the
  // object is read again.
  engine::Ref<engine::GameObject> alive(&o);
  engine.RunFor(5);
  ASSERT_TRUE(alive);
  EXPECT_EQ(o.localPosition, (engine::Vec3{5, 5, 0}));
  EXPECT_EQ(o.localScale, engine::Vec3::One());
  EXPECT_EQ(o.localRotation, engine::Quat::Identity());
  EXPECT_EQ(label.text, "Loading");
  EXPECT_EQ(display.InitCount(), 0);
}

}  // namespace
