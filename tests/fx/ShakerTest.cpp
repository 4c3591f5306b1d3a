#include "fx/Shaker.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Tween.h"

namespace {

TEST(ShakerTest, DipsAndTiltsThereAndBackEachLegForEver) {
  engine::Engine engine;
  engine::GameObject& parent = engine.CreateObject("Hero");
  parent.localPosition = {3, 1, 0};
  engine::GameObject& o = engine.CreateObject("Sword", &parent);
  o.AddComponent<Shaker>().time = 0.5f;
  engine.RunFrames(1);  // the shake is set up now and counts from the next frame
  struct Moment {
    double at;     // seconds into the shake
    float dipped;  // share of the far end
  };
  double elapsed = 0;
  for (Moment m : {Moment{0.25, 0.5f}, {0.5, 1}, {1.0, 0}, {1.5, 1}, {10.0, 0}, {10.25, 0.5f}}) {
    engine.RunFor(m.at - elapsed);
    elapsed = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_NEAR(o.Position().x, 3, 1e-5);
    EXPECT_NEAR(o.Position().y, 1 - Shaker::kDip * m.dipped, 1e-5);
    EXPECT_NEAR(o.Rotation().ZDegrees(), Shaker::kTiltDegrees * m.dipped, 1e-3);
  }
  EXPECT_EQ(engine.Tweens().ActiveCount(), 2u);
}

}  // namespace
