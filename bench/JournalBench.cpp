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

constexpr double kFrame = 1.0 / 60.0;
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

// The journal of 60 moves the bot draws through the pointer, three tiles each.
std::vector<std::string> SixtyMoveJournal() {
  auto engine = FreshGame();
  // A hero upgraded in full lives through the 60 moves; the upgrades are part of the journal.
  engine->Prefs().SetInt(SaveKeys::HealthLevel("Hero"), 10);
  engine->Prefs().SetInt(SaveKeys::DefLevel("Hero"), 10);
  std::string error;
  StartLevel(*engine, kLevel, false, true, error);
  Bot::Player bot(*engine);
  bot.LimitChains(3);
  engine->RunFor(2);
  while (GameManager::Instance && GameManager::Instance->DoneTurns < kMoves &&
         BattleJournal::Of(*engine)->Recording()) {
    bot.BeforeFrame();
    engine->Step(kFrame);
  }
  return engine->Prefs().JournalRows();
}

// What a resume costs the player: the whole battle caught up, silently, to its last frame.
void BM_ResumeSixtyMoves(benchmark::State& state) {
  const std::vector<std::string> rows = SixtyMoveJournal();
  if (rows.empty()) {
    state.SkipWithError("the battle ended before its 60th move");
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
BENCHMARK(BM_ResumeSixtyMoves)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
