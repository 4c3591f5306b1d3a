#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "level/LevelData.h"

// Carries the chosen level from the map into its battle; lives for the whole run.
class LevelDataHolder : public engine::Behaviour {
 public:
  LevelData ActiveLevel;  // the holder's template may preset it
  // The latest holder created.
  static engine::Ref<LevelDataHolder> Instance;

  void Awake() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LevelDataHolder"; }
};
