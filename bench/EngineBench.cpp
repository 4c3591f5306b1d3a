// The cost of one engine frame for a busy scene: objects whose behaviours do a little work
// every frame, timed calls (some repeating) pending and routines waiting.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Tween.h"

namespace {

using engine::Behaviour;
using engine::Routine;
using engine::Vec3;

class Worker : public Behaviour {
 public:
  int index = 0;
  Vec3 velocity{0.5f, -0.25f, 0};
  int calls = 0, steps = 0;

  void Start() override {
    if (index % 4 == 0) InvokeRepeating(&Worker::Pulse, 0.1, 0.5);
    if (index % 4 == 1) Invoke(&Worker::Rearm, 0.3);
    if (index % 2 == 0) StartCoroutine(Patrol(0.25));
  }
  void Update() override {
    gameObject().localPosition += velocity * DeltaTime();
    if (gameObject().localPosition.x > 10) velocity.x = -velocity.x;
    if (gameObject().localPosition.x < -10) velocity.x = -velocity.x;
  }
  void Pulse() { ++calls; }
  // A one-off call that schedules itself again, so one is always pending.
  void Rearm() {
    ++calls;
    Invoke(&Worker::Rearm, 0.3);
  }
  Routine Patrol(double wait) {
    for (;;) {
      co_await engine::Wait{wait};
      ++steps;
    }
  }
};

void BM_FrameStep(benchmark::State& state) {
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = e.CreateObject("Worker");
    o.localPosition = {static_cast<float>(i % 20) - 10, static_cast<float>(i / 20), 0};
    o.AddComponent<Worker>().index = i;
  }
  e.RunFrames(2);  // past Start, so every call and routine is pending
  for (auto _ : state) {
    e.Step(engine::kFixedStep);
  }
  state.counters["pending"] = static_cast<double>(e.Schedule().PendingCount());
  state.counters["routines"] = static_cast<double>(e.Schedule().RoutineCount());
}
BENCHMARK(BM_FrameStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same frame cost for objects that only run endless back-and-forth tweens (the pulses and
// shakes of a board).
void BM_TweenFrame(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject& o = e.CreateObject("Pulse");
    e.Tweens()
        .Scale(o, 1.2f, 0.2f)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (auto _ : state)
    e.Step(engine::kFixedStep);
}
BENCHMARK(BM_TweenFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
