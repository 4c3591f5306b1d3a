#pragma once

#include "engine/Behaviour.h"

namespace Puzzle3d {

// Removes its object a while after the object first runs: the 3D board's clearing effects
// carry it, since nothing else removes them.
class DelayDestroy : public engine::Behaviour {
 public:
  float delayTime = 2;  // seconds

  void Start() override;
  void Reflect(engine::Reflection& r) override { r.Field("delayTime", delayTime); }
  const char* TypeName() const override { return "Puzzle3d::DelayDestroy"; }
};

}  // namespace Puzzle3d
