#include "level/LevelDataHolder.h"

#include "engine/Engine.h"
#include "level/TouranmentManager.h"

engine::Ref<LevelDataHolder> LevelDataHolder::Instance;
engine::Ref<TouranmentManager> TouranmentManager::instance;

void LevelDataHolder::Awake() {
  // A newer holder takes over, so a level stored in an earlier one is no longer reached through
  // Instance.
  Instance = this;
  gameObject().DontDestroyOnLoad();
}

void LevelDataHolder::Reflect(engine::Reflection& r) {
  r.Value("ActiveLevel", [this] { return LevelJson(ActiveLevel); });
}

// Every visit of the menu brings a copy. One that would never count goes at once: kept, the
// copies would pile up over a session.
void TouranmentManager::Awake() {
  if (instance && instance.Get() != this) {
    engine().Destroy(&gameObject());
    return;
  }
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void TouranmentManager::Reflect(engine::Reflection& r) {
  r.Field("IsTournament", IsTournament);
}
