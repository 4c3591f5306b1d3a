#pragma once

#include "engine/Behaviour.h"

// Spins its object about its own z axis, clockwise for a positive speed.
class ROT : public engine::Behaviour {
 public:
  float Speed = 0;  // degrees per second

  void Update() override;
  void Reflect(engine::Reflection& r) override { r.Field("Speed", Speed); }
  const char* TypeName() const override { return "ROT"; }
};
