#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/Bot.h"
#include "app/Scenes.h"
#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "level/FrameSteps.h"
#include "level/GameData.h"
#include "level/GameSpeed.h"
#include "level/LevelLibrary.h"
#include "progression/SaveKeys.h"

namespace {

const GameData& Data() {
  static const GameData data = [] {
    engine::Faults errors;
    return LoadGameData(AssetDir(), std::nullopt, errors);
  }();
  return data;
}

// A fresh game with the shipped levels, a save in memory and no adverts, on `level`; a level
// that does not start skips the benchmark (`started` false), which would measure no battle.
struct Game {
  engine::Engine engine;
  bool started = false;
  Game(benchmark::State& state, int level, std::uint64_t seed = 1) {
    RegisterGameScenes(engine);
    engine.Prefs().SetInt(SaveKeys::AdsOff, 1);
    LevelLibrary::Install(engine, Data());
    engine.Seed(seed);
    std::string error;
    started = StartLevel(engine, level, false, true, error);
    if (!started) state.SkipWithError(error.c_str());
  }
};

// One shown frame of a battle in full swing: the bot draws chains, the enemy answers, tiles fall.
// Neither side can fall, so the fight never ends while it is measured (the late enemies fell the
// bot's hero within the run). Frames that carry the bot's finger (a press, a slide, a lift) are
// stepped untimed: their cost is the pointer's hit test, measured by the engine's own benchmarks.
// The second argument is the game speed: a shown frame at x4 runs four game steps and must still
// fit the frame's budget.
void BM_BattleFrame(benchmark::State& state) {
  Game game(state, static_cast<int>(state.range(0)));
  if (!game.started) return;
  if (!GameSpeed::Choose(game.engine.Prefs(), static_cast<int>(state.range(1)))) {
    state.SkipWithError("no such game speed");
    return;
  }
  game.engine.RunFor(0.1);  // the level start stands the enemies
  for (auto& enemy : GameManager::Instance->Enemies)
    enemy->Health = enemy->tempHealth = 1e9f;
  GameManager::Instance->pcControl->Health = PcControl::tempHealth = 1e9f;
  game.engine.RunFor(2);
  Bot::Player bot(game.engine);
  int movesBefore = GameManager::Instance->DoneTurns;
  double start = game.engine.GameClock().Time();
  int fingerFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (bot.BeforeFrame()) {
      GameSpeed::StepFrame(game.engine, engine::kFixedStep);
      ++fingerFrames;
    }
    state.ResumeTiming();
    GameSpeed::StepFrame(game.engine, engine::kFixedStep);
  }
  GameManager& gm = *GameManager::Instance;
  double seconds = game.engine.GameClock().Time() - start;
  state.counters["moves/s"] = (gm.DoneTurns - movesBefore) / seconds;
  state.counters["finished"] = gm.GameFinished;
  state.counters["fingerFrames"] = fingerFrames;
}
BENCHMARK(BM_BattleFrame)
    ->Args({10, 1})
    ->Args({60, 1})
    ->Args({120, 1})
    ->Args({60, 4})
    ->Args({120, 4})
    ->Iterations(20000);

// Whole battles played by the bot on one core, each from a fresh game.
void BM_BotBattle(benchmark::State& state) {
  int won = 0, battles = 0, moves = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    Game game(state, static_cast<int>(state.range(0)), seed++);
    if (!game.started) return;
    Bot::Result r = Bot::PlayBattle(game.engine);
    won += r.won;
    moves += r.moves;
    ++battles;
  }
  state.counters["battles/s"] = benchmark::Counter(battles, benchmark::Counter::kIsRate);
  state.counters["won"] = static_cast<double>(won) / battles;
  state.counters["moves"] = static_cast<double>(moves) / battles;
}
BENCHMARK(BM_BotBattle)->Arg(1)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
