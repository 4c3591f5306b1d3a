/*
 * Looks up names in the fixed level tables, chooses a battle's map and writes a level as JSON.
 */
#include "level/LevelData.h"

#include <algorithm>

int Levels::EnemyKind(std::string_view name) {
  auto it = std::find(EnemyNames.begin(), EnemyNames.end(), name);
  return it == EnemyNames.end() ? -1 : static_cast<int>(it - EnemyNames.begin());
}

bool Levels::IsMap(std::string_view name) {
  return std::find(Maps.begin(), Maps.end(), name) != Maps.end();
}

// Outside a tournament the view points into level.Map, so the level must outlive it.
std::string_view Levels::BattleMap(const LevelData& level, bool tournament) {
  return tournament ? kTournamentMap : std::string_view(level.Map);
}

// JournalRows::Fingerprint hashes this text, so adding or renaming a field changes the fingerprint
// of every non-empty level set.
nlohmann::json LevelJson(const LevelData& level) {
  return {{"Index", level.Index},           {"Map", level.Map},
          {"HaveKey", level.HaveKey},       {"HaveBomb", level.HaveBomb},
          {"HaveDialog", level.HaveDialog}, {"IsBoss", level.IsBoss},
          {"MaxTurns", level.MaxTurns},     {"EnemyNames", level.EnemyNames},
          {"EnemyTypes", level.EnemyTypes}, {"EnemyWaitingTurns", level.EnemyWaitingTurns}};
}
