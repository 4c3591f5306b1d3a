#include "puzzle3d/DelayDestroy.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(Puzzle3dDelayDestroyTest, RemovesItsObjectDelayTimeAfterItFirstRuns) {
  engine::Engine engine;
  engine.RunFor(1);  // counted from the first run, not from the clock's start
  engine::GameObject& effect = engine.CreateObject("Burst");
  effect.AddComponent<Puzzle3d::DelayDestroy>();  // 2 s unless set
  engine::Ref<engine::GameObject> alive(&effect);
  engine.RunFor(1.95);
  EXPECT_TRUE(alive);
  engine.RunFor(0.1);
  EXPECT_FALSE(alive);
}

}  // namespace
