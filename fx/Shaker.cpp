/*
 * Starts two endless tweens once and leaves the motion to them. Both use the same time and easing,
 * so dip and tilt keep in step.
 */
#include "fx/Shaker.h"

#include "engine/Engine.h"
#include "engine/Tween.h"

void Shaker::Start() {
  auto& tweens = engine().Tweens();
  engine::GameObject& self = gameObject();
  const engine::Vec3 dipped = self.Position() - engine::Vec3::Up() * kDip;
  tweens.Move(self, dipped, time)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
  tweens.Rotate(self, engine::Quat::AngleAxis(kTiltDegrees, engine::Vec3::Forward()), time)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}
