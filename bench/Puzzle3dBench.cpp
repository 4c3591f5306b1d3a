#include <benchmark/benchmark.h>

#include "app/scenes/Puzzle3dScenes.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Render.h"
#include "puzzle3d/Grid.h"
#include "puzzle3d/Tile.h"

namespace {

// The tube scene as the game loads it, after its first frame.
struct Tube {
  engine::Engine engine;
  Puzzle3d::Grid* grid = nullptr;

  explicit Tube(const char* scene = "Game1") {
    RegisterPuzzle3dScenes(engine);
    (void)engine.LoadSceneNow(scene);  // one of the scenes just registered
    engine.Step(engine::kFixedStep);
    grid = engine.FindObjectOfType<Puzzle3d::Grid>();
  }
  engine::Vec2 ScreenOf(int line, int slot) const {
    engine::Vec3 p =
        engine.MainCamera()->WorldToScreenPoint(grid->TileAt(line, slot)->gameObject().Position());
    return {p.x, p.y};
  }
};

// One pick over all 252 tiles, their faces taken from the scene as the board does every frame
// of a drag.
void BM_PickByRay(benchmark::State& state) {
  Tube tube;
  engine::Vec2 at = tube.ScreenOf(0, 3);
  const Puzzle3d::Tile* hit = nullptr;
  for (auto _ : state) {
    hit = tube.grid->PickAt(at);
    benchmark::DoNotOptimize(hit);
  }
  if (hit != tube.grid->TileAt(0, 3)) state.SkipWithError("the pick missed its tile");
  state.counters["tiles"] = static_cast<double>(tube.grid->items.size());
}
BENCHMARK(BM_PickByRay);

// One headless frame of the tube scene while the board turns under the arrow key: input,
// updates, tweens and the immediate-mode pass.
void BM_TubeFrame(benchmark::State& state) {
  Tube tube;
  tube.engine.Events().KeyDown("Left");
  for (auto _ : state)
    tube.engine.Step(engine::kFixedStep);
  if (tube.grid->gameObject().localRotation == engine::Quat::Identity())
    state.SkipWithError("the board never turned");
}
BENCHMARK(BM_TubeFrame);

// The same with a drag held: the board picks the tile under the pointer every frame.
void BM_TubeFrameDragging(benchmark::State& state) {
  Tube tube;
  tube.engine.Events().PointerDown(tube.ScreenOf(0, 3));
  tube.engine.Step(engine::kFixedStep);
  for (auto _ : state)
    tube.engine.Step(engine::kFixedStep);
  if (!tube.grid->isDrag) state.SkipWithError("the drag ended");
}
BENCHMARK(BM_TubeFrameDragging);

}  // namespace
