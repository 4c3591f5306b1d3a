#pragma once

#include "engine/Behaviour.h"

// Drifts its object along its own x axis while the battle travels (the hero walking to the
// next enemy, the camera following him), so the scenery seems to pass by. fx/ knows no battle:
// the scene hands it the battle's answer to "are we travelling?".
class Mover : public engine::Behaviour {
 public:
  float speed = 0;                 // units per second
  bool (*travelling)() = nullptr;  // without one the object never drifts

  void Update() override;
  void Reflect(engine::Reflection& r) override { r.Field("speed", speed); }
  const char* TypeName() const override { return "Mover"; }
};
