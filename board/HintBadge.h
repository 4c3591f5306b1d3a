#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

class Scaler;

// Shows the advert badge on the hint button once the free hint is used, and pulses the button
// while the free hint still waits to be tried.
class HintBadge : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> badge;
  engine::Ref<Scaler> pulse;  // on the button; optional

  void Update() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "HintBadge"; }

 private:
  void FollowPulse(bool on);
};
