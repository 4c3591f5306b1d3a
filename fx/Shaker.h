#pragma once

#include "engine/Behaviour.h"

// Trembles its object for its whole life: a small dip and a small tilt, each back and forth.
class Shaker : public engine::Behaviour {
 public:
  float time = 1;  // seconds of one leg, there or back

  // The dip and the tilt of the far end of a leg.
  static constexpr float kDip = 0.005f;     // world units down
  static constexpr float kTiltDegrees = 1;  // about z

  void Start() override;
  void Reflect(engine::Reflection& r) override { r.Field("time", time); }
  const char* TypeName() const override { return "Shaker"; }
};
