#pragma once

#include "engine/Behaviour.h"

// Shows the chain's rating label while the label's animator holds "State" 1.
class RatingLabel : public engine::Behaviour {
 public:
  void LateUpdate() override;
  const char* TypeName() const override { return "RatingLabel"; }
};
