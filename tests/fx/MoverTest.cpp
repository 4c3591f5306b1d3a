/*
 * Moves an object for a second at a time with travel off, on and off again, checking that it
 * shifts only in between.
 */
#include "fx/Mover.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

// Kept outside the test because the mover takes a plain function, which cannot capture a local.
bool travelling = false;
bool Travelling() {
  return travelling;
}

TEST(MoverTest, DriftsAlongItsOwnXAtSpeedOnlyWhileTravelling) {
  engine::Engine engine;
  engine::GameObject& o = engine.CreateObject("Cloud");
  o.localPosition = {1, 1, 0};
  o.localRotation = engine::Quat::AngleAxis(90, engine::Vec3::Forward());  // own x is world y
  auto& mover = o.AddComponent<Mover>();
  mover.speed = 3;
  mover.travelling = &Travelling;
  travelling = false;
  engine.RunFor(1);
  EXPECT_EQ(o.Position(), (engine::Vec3{1, 1, 0}));
  travelling = true;
  engine.RunFor(1);
  EXPECT_NEAR(o.Position().x, 1, 1e-4);
  // One second at speed 3 along the turned x axis takes y from 1 to 4.
  EXPECT_NEAR(o.Position().y, 4, 1e-4);
  travelling = false;
  engine.RunFor(1);
  EXPECT_NEAR(o.Position().y, 4, 1e-4);
}

}  // namespace
