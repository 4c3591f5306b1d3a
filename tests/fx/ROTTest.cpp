/*
 * Checks that ROT turns an object by its speed times game time, clockwise for a positive speed,
 * and about the object's own z axis even when that axis is tilted.
 */
#include "fx/ROT.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(ROTTest, SpinsAboutItsOwnZBySpeedDegreesPerSecondOfGameTime) {
  struct Case {
    float speed;
    float timeScale;
    float turned;  // degrees after one second of real time, counter-clockwise positive
  };
  // For example, speed 90 at half time scale turns 45 degrees clockwise in one real second, so the
  // wheel goes from 30 to -15 degrees.
  for (Case c : {Case{90, 1, -90}, {-45, 1, 45}, {90, 0.5f, -45}, {0, 1, 0}}) {
    SCOPED_TRACE(c.speed);
    engine::Engine engine;
    engine.GameClock().SetTimeScale(c.timeScale);
    engine::GameObject& o = engine.CreateObject("Wheel");
    o.localRotation = engine::Quat::AngleAxis(30, engine::Vec3::Forward());
    o.AddComponent<ROT>().Speed = c.speed;
    engine.RunFor(1);
    EXPECT_NEAR(o.localRotation.ZDegrees(), 30 + c.turned, 1e-2);
  }
}

TEST(ROTTest, TheAxisIsTheObjectsOwnNotTheWorlds) {
  engine::Engine engine;
  engine::GameObject& o = engine.CreateObject("Coin");
  const engine::Quat tilt = engine::Quat::AngleAxis(90, engine::Vec3::Right());
  o.localRotation = tilt;
  o.AddComponent<ROT>().Speed = 180;
  engine.RunFor(0.5);
  engine::Vec3 ownZ = o.localRotation * engine::Vec3::Forward();
  engine::Vec3 tiltedZ = tilt * engine::Vec3::Forward();
  EXPECT_NEAR(engine::Vec3::Distance(ownZ, tiltedZ), 0, 1e-4) << "the spin axis itself moved";
  // After 180 degrees a second for half a second, the object's x axis has turned 90 degrees and
  // has no part left along the world's x.
  engine::Vec3 ownX = o.localRotation * engine::Vec3::Right();
  EXPECT_NEAR(ownX.x, 0, 1e-3) << "a quarter turn about its own z";
}

}  // namespace
