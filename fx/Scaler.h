#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Routine.h"

// Pulses its object between its own scale and 1.25 times it while IsPulsing is set. The target
// flips every 0.3 s whether or not it pulses, so a pulse picks up the rhythm mid-beat.
class Scaler : public engine::Behaviour {
 public:
  engine::Vec3 InitialScale{};
  engine::Vec3 MaxScale{};
  engine::Vec3 TargetScale{};
  bool IsPulsing = false;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "Scaler"; }

 private:
  engine::Routine ScaleTimer();
};
