#include <benchmark/benchmark.h>

#include "app/scenes/BattleScenes.h"
#include "board/GameManager.h"
#include "board/Glow.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"

namespace {

// A battle scene as the game loads it, after its first frame.
struct Battle {
  engine::Engine engine;
  GameManager* gm = nullptr;

  Battle() {
    RegisterBattleScenes(engine);
    (void)engine.LoadSceneNow("Forest");  // one of the scenes just registered
    engine.Step(engine::kFixedStep);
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
      battle.engine.Step(engine::kFixedStep);
      ++frames;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ResolvedChain)->Unit(benchmark::kMillisecond);

// Drag samples of a finger held on a tile, as a frame of a swipe brings them: the event system's
// hit test, then the board's own search for the tile under the finger. The frame's first sample
// also gathers the targets and where they stand; the counter "per_sample" is the time of each.
void PointerSamples(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  Battle battle;
  engine::Vec3 p = battle.At(3, 2)->gameObject().Position();
  engine::Vec2 tile{p.x, p.y};
  auto& events = battle.engine.Events();
  events.PointerMove(tile);
  events.PointerDown(tile);
  events.PointerMove({tile.x + 20, tile.y});  // past the drag threshold
  battle.engine.Step(engine::kFixedStep);
  float wiggle = 5;
  for (auto _ : state) {
    state.PauseTiming();
    battle.engine.Step(engine::kFixedStep);  // a new frame: the targets are gathered again
    state.ResumeTiming();
    for (int i = 0; i < samples; ++i) {
      wiggle = -wiggle;
      events.PointerMove({tile.x + wiggle, tile.y});
    }
    events.Dispatch();
  }
  state.counters["per_sample"] = benchmark::Counter(
      static_cast<double>(samples),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["objects"] = static_cast<double>(battle.engine.AllObjects().size());
  state.counters["chain"] = static_cast<double>(battle.gm->choiceList.size());  // 1: it dragged
}
BENCHMARK(PointerSamples)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
