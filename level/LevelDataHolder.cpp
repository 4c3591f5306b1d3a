/*
 * Keeps the chosen level and the tournament flag on objects that survive scene changes, and
 * exposes both to reflection. The static references for both classes are defined here, and each is
 * set in its class's Awake, so neither is usable before that has run.
 */
#include "level/LevelDataHolder.h"

#include "level/TouranmentManager.h"

engine::Ref<LevelDataHolder> LevelDataHolder::Instance;
engine::Ref<TouranmentManager> TouranmentManager::instance;

void LevelDataHolder::Awake() {
  // A newer holder takes over, so a level stored in an earlier one is no longer reached through
  // Instance.
  Instance = this;
  gameObject().DontDestroyOnLoad();
}

nlohmann::json LevelJson(const LevelData& level) {
  return {{"Index", level.Index},           {"Map", level.Map},
          {"HaveKey", level.HaveKey},       {"HaveBomb", level.HaveBomb},
          {"HaveDialog", level.HaveDialog}, {"IsBoss", level.IsBoss},
          {"MaxTurns", level.MaxTurns},     {"EnemyNames", level.EnemyNames},
          {"EnemyTypes", level.EnemyTypes}, {"EnemyWaitingTurns", level.EnemyWaitingTurns}};
}

void LevelDataHolder::Reflect(engine::Reflection& r) {
  r.Value("ActiveLevel", [this] { return LevelJson(ActiveLevel); });
}

void TouranmentManager::Awake() {
  // Here the first manager keeps the role while it lives, unlike the level holder.
  if (!instance) instance = this;
  gameObject().DontDestroyOnLoad();
}

void TouranmentManager::Reflect(engine::Reflection& r) {
  r.Field("IsTournament", IsTournament);
}
