#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

// Shows the advert badge on the hint button once the free hint is used.
class HintBadge : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> badge;

  void Update() override;
  void Reflect(engine::Reflection& r) override { r.Field("badge", badge); }
  const char* TypeName() const override { return "HintBadge"; }
};
