#include "fx/DelayDestroy.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(DelayDestroyTest, RemovesItsObjectDelayTimeAfterItFirstRuns) {
  engine::Engine engine;
  engine.RunFor(1);  // the lifetime counts from the first run, not from the clock's start
  engine::GameObject& effect = engine.CreateObject("Burst");
  engine::GameObject& child = engine.CreateObject("Spark", &effect);
  effect.AddComponent<DelayDestroy>().delayTime = 0.5f;
  engine::Ref<engine::GameObject> whole(&effect), part(&child);
  engine.RunFor(0.45);
  EXPECT_TRUE(whole);
  engine.RunFor(0.1);
  EXPECT_FALSE(whole);
  EXPECT_FALSE(part);
}

}  // namespace
