#pragma once

#include <algorithm>
#include <optional>
#include <string_view>

#include "level/LevelData.h"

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

}  // namespace SceneList
