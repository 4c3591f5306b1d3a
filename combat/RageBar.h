#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

class Scaler;

// Makes the enemy's rage bar pulse while it is nearly full.
class RageBar : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> img;  // the rage image whose fill is watched
  engine::Ref<Scaler> sc;          // the pulse on the same object

  static constexpr float kPulseAbove = 0.96f;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "RageBar"; }
};
