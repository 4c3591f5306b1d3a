#pragma once

#include "engine/Behaviour.h"

// Removes its whole object a while after the object first runs (effects clean up after
// themselves).
class DelayDestroy : public engine::Behaviour {
 public:
  float delayTime = 2;  // seconds

  void Start() override;
  void Reflect(engine::Reflection& r) override { r.Field("delayTime", delayTime); }
  const char* TypeName() const override { return "DelayDestroy"; }
};
