#pragma once

#include "engine/Behaviour.h"

// Marks glow effects; a resolved chain removes every object that carries it.
class Glow : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "Glow"; }
};
