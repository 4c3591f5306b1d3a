/*
 * A repeating call picks the target, and Update slerps towards it by counter times the frame time.
 */
#include "fx/RRotator.h"

#include "engine/Engine.h"
#include "engine/Random.h"

void RRotator::Start() {
  InvokeRepeating(&RRotator::DoRandRotate, 0, 1);
}

void RRotator::DoRandRotate() {
  // Looks only: the tumble must never move the game's own random stream.
  nextRot = engine().CosmeticRng().Rotation();
  // From zero, the first step covers nothing; at 60 frames a second, counter 30 covers half of
  // what is left.
  counter = 0;
}

void RRotator::Update() {
  engine::GameObject& self = gameObject();
  self.SetRotation(engine::Quat::Slerp(self.Rotation(), nextRot, counter * DeltaTime()));
  counter += 1;
}

void RRotator::Reflect(engine::Reflection& r) {
  r.Field("counter", counter);
  r.Value("nextRot", [this] { return nlohmann::json(nextRot); });
  r.Operation("DoRandRotate", [this] { DoRandRotate(); });
}
