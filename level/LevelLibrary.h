#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "level/GameData.h"

namespace engine {
class Engine;
}

// The run's level set and statistics tables, on an object that survives scene changes. The
// battle scenes dress their hero and enemy templates from it; the map and the harness start
// levels from it.
class LevelLibrary : public engine::Behaviour {
 public:
  GameData data;
  static engine::Ref<LevelLibrary> Instance;

  // The run's library, made on first use; installing again replaces its data.
  static LevelLibrary& Install(engine::Engine& engine, GameData data);

  void Awake() override;
  void Reflect(engine::Reflection& r) override;
  const char* TypeName() const override { return "LevelLibrary"; }
};

// The level and the mode into the holders a battle reads: the level into the LevelDataHolder,
// the tournament flag into the TouranmentManager (each made when none lives yet). Null with
// `error` when the run has no such level.
const LevelData* ChooseLevel(engine::Engine& engine, int index, bool tournament,
                             std::string& error);

// Starts a level as the map does: ChooseLevel, "LevelNumber" and the level's launch mark into the
// save store, and the battle scene of the level's map, or the tournament's. `now` loads the scene
// at once (start-up, harness) instead of at the end of the frame. False with `error` when the run
// has no such level.
[[nodiscard]] bool StartLevel(engine::Engine& engine, int index, bool tournament, bool now,
                              std::string& error);
