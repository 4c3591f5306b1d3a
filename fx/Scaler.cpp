/*
 * A coroutine flips TargetScale, and Update eases the local scale towards it.
 */
#include "fx/Scaler.h"

void Scaler::Start() {
  InitialScale = gameObject().localScale;
  // Starting at the initial scale makes the timer's first flip choose MaxScale.
  TargetScale = InitialScale;
  MaxScale = InitialScale * 1.25f;
  StartCoroutine(ScaleTimer());
}

engine::Routine Scaler::ScaleTimer() {
  while (true) {
    bool atInitial = (TargetScale - InitialScale).SqrMagnitude() < 1e-10f;
    TargetScale = atInitial ? MaxScale : InitialScale;
    co_await engine::Wait{0.3};
  }
}

void Scaler::Update() {
  if (!IsPulsing) return;
  auto& scale = gameObject().localScale;
  // A share of what is left: a 0.02 s frame covers 4% of it.
  scale = engine::Vec3::Lerp(scale, TargetScale, 2 * DeltaTime());
}

void Scaler::Reflect(engine::Reflection& r) {
  r.Field("InitialScale", InitialScale);
  r.Field("MaxScale", MaxScale);
  r.Field("TargetScale", TargetScale);
  r.Field("IsPulsing", IsPulsing);
}
