#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Bot.h"
#include "app/Scenes.h"
#include "board/GameManager.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/BattleJournal.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "progression/SaveKeys.h"

namespace {

constexpr int kLevel = 40;  // lasts well past 60 short chains
constexpr int kMoves = 60;

const GameData& Data() {
  static const GameData data = [] {
    engine::Faults errors;
    return LoadGameData(AssetDir(), std::nullopt, errors);
  }();
  return data;
}

// A fresh game as the app sets one up, with its save in memory.
std::unique_ptr<engine::Engine> FreshGame() {
  auto engine = std::make_unique<engine::Engine>();
  RegisterGameScenes(*engine);
  RegisterScriptHooks(engine->Hooks());
  engine->Prefs().SetInt(SaveKeys::AdsOff, 1);
  LevelLibrary::Install(*engine, Data());
  BattleJournal::Install(*engine);
  engine->Seed(3);
  return engine;
}

// Presses Escape as a keyboard would: it opens the pause, and closes it again.
void PressEscape(engine::Engine& engine) {
  engine.Events().KeyDown("Escape");
  engine.Step(engine::kFixedStep);
  engine.Events().KeyUp("Escape");
  engine.Step(engine::kFixedStep);
}

// The journal of 60 moves the bot draws through the pointer, three tiles each; after the first
// 30 the battle stands paused for `pausedFrames` frames.
std::vector<std::string> SixtyMoveJournal(std::uint64_t pausedFrames = 0) {
  auto engine = FreshGame();
  // A hero upgraded in full lives through the 60 moves; the upgrades are part of the journal.
  engine->Prefs().SetInt(SaveKeys::HealthLevel("Hero"), 10);
  engine->Prefs().SetInt(SaveKeys::DefLevel("Hero"), 10);
  std::string error;
  if (!StartLevel(*engine, kLevel, false, true, error)) return {};
  Bot::Player bot(*engine);
  bot.LimitChains(3);
  engine->RunFor(2);
  bool paused = pausedFrames == 0;
  while (GameManager::Instance && GameManager::Instance->DoneTurns < kMoves &&
         BattleJournal::Of(*engine)->Recording()) {
    if (!paused && GameManager::Instance->DoneTurns >= kMoves / 2) {
      paused = true;
      PressEscape(*engine);
      for (std::uint64_t i = 0; i < pausedFrames; ++i)
        engine->Step(engine::kFixedStep);
      PressEscape(*engine);
    }
    bot.BeforeFrame();
    engine->Step(engine::kFixedStep);
  }
  return engine->Prefs().JournalRows();
}

// What a resume costs the player: the whole battle caught up, silently, to its last frame.
void Resume(benchmark::State& state, const std::vector<std::string>& rows) {
  if (rows.empty()) {
    state.SkipWithError("the battle did not start or ended before its 60th move");
    return;
  }
  int moves = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = FreshGame();
    for (size_t i = 0; i < rows.size(); ++i)
      engine->Prefs().SetJournalRow(i, rows[i]);
    std::string dropped;
    state.ResumeTiming();
    if (!BattleJournal::Of(*engine)->Resume(dropped)) {
      state.SkipWithError(dropped.c_str());
      break;
    }
    state.PauseTiming();
    moves = GameManager::Instance ? GameManager::Instance->DoneTurns : 0;
    frames = BattleJournal::Of(*engine)->Frame();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["moves"] = moves;  // the work happened: every move was played again
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_ResumeSixtyMoves(benchmark::State& state) {
  Resume(state, SixtyMoveJournal());
}
BENCHMARK(BM_ResumeSixtyMoves)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same battle paused for an hour halfway: the pause costs the resume next to nothing.
void BM_ResumeSixtyMovesAfterAnHourPaused(benchmark::State& state) {
  constexpr std::uint64_t kHour = 60 * 60 * 60;
  Resume(state, SixtyMoveJournal(kHour));
}
BENCHMARK(BM_ResumeSixtyMovesAfterAnHourPaused)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
