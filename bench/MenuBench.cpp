#include <benchmark/benchmark.h>

#include "app/Scenes.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/GameData.h"
#include "level/LevelData.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "menus/LevelButton.h"
#include "menus/MainMenu.h"
#include "progression/SaveKeys.h"

namespace {

constexpr int kWon = 40;

// The menu's first frame as a player back from a battle meets it: the scene built with its 120
// map buttons, each reading its stars, lock and flag from the save, and the map opened and
// starting to scroll towards the next level.
void BM_MenuFirstFrame(benchmark::State& state) {
  engine::Engine engine;
  RegisterGameScenes(engine);
  engine::Faults errors;
  LevelLibrary::Install(engine, LoadGameData(HEXFRAY_ASSET_DIR, std::nullopt, errors));
  if (!errors.Empty()) {
    state.SkipWithError(errors.Lines().front().c_str());
    return;
  }
  engine.Platform().Network().SetOverride(true);
  engine::PlayerPrefs& prefs = engine.Prefs();
  prefs.SetInt(SaveKeys::PlayCount, kWon);
  prefs.SetInt(SaveKeys::LastLevel, kWon);
  for (int level = 1; level <= kWon; ++level)
    prefs.SetInt(SaveKeys::LevelStars(level), 1 + level % 3);
  size_t buttons = 0;
  for (auto _ : state) {
    prefs.SetInt(SaveKeys::LoadFromGame, 1);
    if (!engine.LoadSceneNow(SceneList::kMenuName)) {
      state.SkipWithError("no menu scene");
      return;
    }
    engine.Step(engine::kFixedStep);
    buttons = engine.FindObjectsOfType<LevelButton>().size();
  }
  // The work happened: every button stands, the map is open and the next level is its anchor.
  MainMenu* menu = MainMenu::Instance.Get();
  if (buttons != Levels::kLast || !menu || !menu->AnchorSeted || !menu->LastLevelButton ||
      menu->LastLevelButton->Data.Index != kWon + 1)
    state.SkipWithError("the menu did not open on the map with its 120 buttons");
  state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
