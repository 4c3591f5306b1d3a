/*
 * Holds the loaded game data in one lasting object and starts battles from it. StartLevel calls
 * ChooseLevel, which copies the level and the mode into their holders, then writes the save keys
 * and loads the battle scene. The static references are set in Awake, so a newly created object
 * needs FlushAwake before it is used through them.
 */
#include "level/LevelLibrary.h"

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/LevelDataHolder.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

engine::Ref<LevelLibrary> LevelLibrary::Instance;

LevelLibrary& LevelLibrary::Install(engine::Engine& engine, GameData data) {
  if (!Instance) engine.CreateObject("LevelLibrary").AddComponent<LevelLibrary>();
  engine.FlushAwake();
  // A second call reuses the object and replaces its data, so level pointers from an earlier
  // ChooseLevel must not be kept across it.
  Instance->data = std::move(data);
  return *Instance;
}

void LevelLibrary::Awake() {
  Instance = this;
  gameObject().DontDestroyOnLoad();
}

void LevelLibrary::Reflect(engine::Reflection& r) {
  r.Value("source", [this] { return data.levels.source; });
  r.Value("levels", [this] { return data.levels.levels.size(); });
}

namespace {

// `current` must be a reference to the static itself: Awake sets that static during the flush, and
// a copy would still be empty at the return.
template <class T>
T& Holder(engine::Engine& engine, const engine::Ref<T>& current, const char* name) {
  if (!current) {
    engine.CreateObject(name).AddComponent<T>();
    engine.FlushAwake();
  }
  return *current;
}

}  // namespace

const LevelData* ChooseLevel(engine::Engine& engine, int index, bool tournament,
                             std::string& error) {
  const LevelData* level =
      LevelLibrary::Instance ? LevelLibrary::Instance->data.levels.Find(index) : nullptr;
  // A missing library and an unknown index end the same way, before either holder is touched.
  if (!level) {
    const LevelSet* set = LevelLibrary::Instance ? &LevelLibrary::Instance->data.levels : nullptr;
    error = "no level " + std::to_string(index) + " in the level set" +
            (set && !set->source.empty() ? " " + set->source : std::string());
    return nullptr;
  }
  Holder(engine, LevelDataHolder::Instance, "LevelDataHolder").ActiveLevel = *level;
  Holder(engine, TouranmentManager::instance, "TouranmentManager").IsTournament = tournament;
  return level;
}

bool StartLevel(engine::Engine& engine, int index, bool tournament, bool now, std::string& error) {
  const LevelData* level = ChooseLevel(engine, index, tournament, error);
  if (!level) return false;
  engine::PlayerPrefs& prefs = engine.Prefs();
  // Reached only for a level that exists. Both keys are written before the load and stay written
  // if it fails.
  prefs.SetInt(SaveKeys::LevelNumber, index);
  prefs.SetInt(SaveKeys::Level(index), 1);  // launched, as the map marks it
  const std::string_view map = Levels::BattleMap(*level, tournament);
  bool loaded = now ? engine.LoadSceneNow(map) : engine.LoadScene(map);
  if (!loaded)
    error = "no battle scene \"" + std::string(map) + "\" for level " + std::to_string(index);
  return loaded;
}
