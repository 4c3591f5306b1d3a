#include <benchmark/benchmark.h>

#include "app/scenes/BattleScenes.h"
#include "board/GameManager.h"
#include "board/Glow.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/Engine.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A battle scene as the game loads it, after its first frame.
struct Battle {
  engine::Engine engine;
  GameManager* gm = nullptr;

  Battle() {
    RegisterBattleScenes(engine);
    engine.LoadSceneNow("Forest");
    engine.Step(kFrame);
    gm = GameManager::Instance.Get();
  }
  Tile* At(int c, int r) const { return gm->lineList[c]->items[r].Get(); }
  // Codes 2-4 with no two neighbours alike, so only the chains placed afterwards exist.
  void FillWithoutChains() {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 6; ++y)
        At(x, y)->SetTileType(2 + ((x - (y - (x + 1) / 2)) % 3 + 3) % 3);
  }
};

void BM_FindMatch(benchmark::State& state) {
  Battle battle;
  for (auto _ : state)
    battle.gm->FindMatch();
  state.counters["match"] = battle.gm->MatchAvailable;
}
BENCHMARK(BM_FindMatch);

// Every pair examined: the board holds no chain (the rebuild it schedules never comes due).
void BM_FindMatchNoMove(benchmark::State& state) {
  Battle battle;
  battle.FillWithoutChains();
  for (auto _ : state)
    battle.gm->FindMatch();
}
BENCHMARK(BM_FindMatchNoMove);

void BM_ShowHintOnad(benchmark::State& state) {
  Battle battle;
  size_t glows = 0;
  for (auto _ : state) {
    battle.gm->ShowHintOnad();
    state.PauseTiming();
    auto made = battle.engine.FindObjectsOfType<Glow>();
    glows = made.size();
    for (Glow* g : made)
      battle.engine.Destroy(&g->gameObject());
    battle.engine.Step(0);
    state.ResumeTiming();
  }
  state.counters["glows"] = static_cast<double>(glows);
}
BENCHMARK(BM_ShowHintOnad);

// One released chain of three to the end of the fall, every frame of the scene stepped.
void BM_ResolvedChain(benchmark::State& state) {
  Battle battle;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    battle.FillWithoutChains();
    for (int y = 0; y < 3; ++y) {
      battle.At(0, y)->SetTileType(TileCode::Yellow);
      battle.At(6, y)->SetTileType(TileCode::Green);  // a spare move keeps the board
    }
    for (int y = 0; y < 3; ++y) {
      Tile* tile = battle.At(0, y);
      battle.gm->ChoiceCell(tile, 0, y, tile->GetTileType(), tile->isMove);
    }
    state.ResumeTiming();
    battle.gm->OnEndDrag({});
    frames = 0;
    while (battle.gm->TilesAreMoving) {
      battle.engine.Step(kFrame);
      ++frames;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ResolvedChain)->Unit(benchmark::kMillisecond);

}  // namespace
