#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "level/LevelData.h"

namespace engine {
class Engine;
}

// The game's scenes by build index and name: the start scene, the menu with the map, then one
// battle scene per environment in the order of Levels::Maps. The side boards' scenes come after
// them under names of their own.
namespace SceneList {

inline constexpr int kStart = 0;
inline constexpr std::string_view kStartName = "Start";
inline constexpr int kMenu = 1;
inline constexpr std::string_view kMenuName = "MenuAncient";
inline constexpr int kFirstBattle = 2;

// The build index of an environment's battle scene; nothing for a name that is no environment.
inline std::optional<int> BattleScene(std::string_view map) {
  auto it = std::find(Levels::Maps.begin(), Levels::Maps.end(), map);
  if (it == Levels::Maps.end()) return std::nullopt;
  return kFirstBattle + static_cast<int>(it - Levels::Maps.begin());
}

// Opens one of the game's own scenes (those above, the side boards', the one running) at the
// end of the frame, or at once. The game registers every one of them before it builds any, so
// the load cannot be refused there; an engine given only some of them (a test's) stays where it
// is.
void Open(engine::Engine& engine, int index);
void Open(engine::Engine& engine, std::string_view name);
void OpenNow(engine::Engine& engine, std::string_view name);

}  // namespace SceneList
