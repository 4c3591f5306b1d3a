#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

// The mode of play chosen on the map; lives for the whole run. Each menu scene brings a copy;
// only the first one alive counts, and a copy made while it lives removes itself.
class TouranmentManager : public engine::Behaviour {
 public:
  bool IsTournament = false;
  // The holder whose flag counts; a later copy takes over only once this one's object is gone.
  static engine::Ref<TouranmentManager> instance;

  void Awake() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "TouranmentManager"; }
};
