#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// One level as the level designer describes it. Read-only once loaded.
struct LevelData {
  int Index = 0;  // kFirst to kLast: the map button's number and the level's save keys
  std::string Map;
  bool HaveKey = false;
  bool HaveBomb = false;
  bool HaveDialog = false;
  bool IsBoss = false;  // every enemy of the level is a boss
  int MaxTurns = 0;     // move budget of the star rating
  // Fighting order. The two arrays below may be longer; only their first entries count.
  std::vector<std::string> EnemyNames;
  std::vector<int> EnemyTypes;         // strength grade: statistics index and look
  std::vector<int> EnemyWaitingTurns;  // player moves per turn against each enemy
};

// The level as the dump and the journal show it.
nlohmann::json LevelJson(const LevelData& level);

namespace Levels {

inline constexpr int kFirst = 1;
inline constexpr int kLast = 120;

// The battle environments, in the order of their scenes' build indices.
inline constexpr std::array<std::string_view, 8> Maps = {"Forest", "Cave",   "Desert",   "Winter",
                                                         "Castle", "Sahara", "Mountain", "Marsh"};

// Every tournament is fought in this environment, whatever the level's own map.
inline constexpr std::string_view kTournamentMap = "Forest";

// The environment a level is fought in, in one mode or the other.
std::string_view BattleMap(const LevelData& level, bool tournament);

// The enemy kinds, in the order of the battle's enemy templates.
inline constexpr std::array<std::string_view, 3> EnemyNames = {"Soldier", "Mage", "Dragon"};

// Index into EnemyNames, or -1 for a name that is none of them.
int EnemyKind(std::string_view name);
bool IsMap(std::string_view name);

}  // namespace Levels
