#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

// Tumbles its object towards a new random rotation every second. The share of the way covered
// each frame grows with the frames since the target was picked, so each turn starts slowly and
// ends in a snap.
class RRotator : public engine::Behaviour {
 public:
  float counter = 0;  // frames since the last new target
  engine::Quat nextRot = engine::Quat::Identity();

  void DoRandRotate();

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "RRotator"; }
};
