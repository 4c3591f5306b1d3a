#include <benchmark/benchmark.h>

#include "app/Scenes.h"
#include "board/GameManager.h"
#include "engine/Engine.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"

namespace {

// A level start as the map makes it: the level into its holders, the battle scene loaded, and its
// first frame, which stands the enemies, builds the board and starts every routine.
void LevelStart(benchmark::State& state, int index) {
  engine::Engine engine;
  RegisterGameScenes(engine);
  engine::Faults errors;
  LevelLibrary::Install(engine, LoadGameData(HEXFRAY_ASSET_DIR, std::nullopt, errors));
  if (!errors.Empty()) {
    state.SkipWithError(errors.Lines().front().c_str());
    return;
  }
  std::string error;
  int enemies = 0;
  for (auto _ : state) {
    if (!StartLevel(engine, index, false, true, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    engine.Step(engine::kFixedStep);
    enemies = GameManager::Instance ? GameManager::Instance->AllEnemies : 0;
  }
  // The work happened: the level's enemies stand and the start has finished.
  if (!GameManager::Instance || !GameManager::Instance->IsInitialized || enemies == 0)
    state.SkipWithError("the level did not start");
  state.counters["enemies"] = enemies;
}

void BM_LevelStartTutorial(benchmark::State& state) {
  LevelStart(state, 1);
}
void BM_LevelStartThreeEnemyBoss(benchmark::State& state) {
  LevelStart(state, 50);
}
BENCHMARK(BM_LevelStartTutorial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStartThreeEnemyBoss)->Unit(benchmark::kMillisecond);

}  // namespace
