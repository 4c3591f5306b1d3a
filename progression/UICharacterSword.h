#pragma once

#include "engine/Behaviour.h"

// Dresses a menu character in the skin of the selected sword, when it first runs and whenever a
// sword is bought or selected.
class UICharacterSword : public engine::Behaviour {
 public:
  void UpdateSword();

  void Start() override;
  // A character hidden while the selection changed wears the new sword when shown again.
  void OnEnable() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "UICharacterSword"; }
};
