#pragma once

#include "engine/Behaviour.h"

// Drops decoration on small screens: its whole object goes when the screen is at most
// kMaxDroppingWidth pixels wide.
class GraphicOptimizer : public engine::Behaviour {
 public:
  static constexpr float kMaxDroppingWidth = 720;

  void Start() override;
  const char* TypeName() const override { return "GraphicOptimizer"; }
};
