/*
 * Checks delayed calls, repeating calls and coroutines, all of which run on game time, and the
 * moment the engine reports as its next reason to run a frame. Probes schedule work and note what
 * ran in a Counts object owned by the fixture. The tests advance time by whole frames and compare
 * the counts with the due times. Destroying an object must cancel its pending work and free its
 * suspended routines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Tween.h"

namespace engine {
namespace {

// What the probes did, kept outside them so that it can be read after they are freed.
struct Counts {
  int calls = 0, ticks = 0, waits = 0, frames = 0;
  bool routineFrameGone = false;
  std::vector<std::string> log;
};

// Sets a flag when the routine frame that holds it is destroyed.
struct FrameGuard {
  // Must point to something that outlives the routine, since the destructor writes through it.
  bool* destroyed;
  ~FrameGuard() { *destroyed = true; }
};

class Probe : public Behaviour {
 public:
  Counts* counts = nullptr;

  void Op() {
    ++counts->calls;
    counts->log.push_back("call");
  }
  void Other() { counts->log.push_back("other"); }
  void Tick() { ++counts->ticks; }
  // The loop never ends, so the guard goes only when the suspended frame is destroyed from
  // outside. The counts come in as a parameter, which the coroutine frame keeps for itself, so the
  // body does not read them through the probe.
  Routine Waiting(double step, Counts* c) {
    FrameGuard guard{&c->routineFrameGone};
    for (;;) {
      co_await Wait{step};
      ++c->waits;
      c->log.push_back("routine");
    }
  }
  Routine EveryFrame(Counts* c) {
    for (;;) {
      co_await NextFrame{};
      ++c->frames;
    }
  }

  void CallLater(double delay) { Invoke(&Probe::Op, delay); }
  void CallOtherLater(double delay) { Invoke(&Probe::Other, delay); }
  void Repeat(double t0, double t1) { InvokeRepeating(&Probe::Tick, t0, t1); }
  // The routine is moved because ownership of its frame passes to the scheduler.
  void Run(Routine r) { StartCoroutine(std::move(r)); }
};

class SchedulerTest : public ::testing::Test {
 protected:
  Probe& MakeProbe(const char* name = "Probe") {
    Probe& p = engine.CreateObject(name).AddComponent<Probe>();
    p.counts = &counts;
    return p;
  }
  // Declared before the engine and so destroyed after it: routines still suspended when the engine
  // goes write their flag here.
  Counts counts;
  Engine engine;
};

TEST_F(SchedulerTest, TimeScaleZeroFreezesCallsRepeatsAndRoutinesUntilResumed) {
  Probe& p = MakeProbe();
  p.CallLater(1.0);
  p.Repeat(0.5, 0.5);
  p.Run(p.Waiting(0.5, &counts));
  p.Run(p.EveryFrame(&counts));
  // At 0.75 s the repeat has run at 0.5 and is next due at 1.0, the routine likewise, and the
  // single call is due at 1.0. The 15 frames after the pause add 0.25 s and bring all three due
  // together.
  engine.RunFrames(45);  // 0.75 s
  EXPECT_EQ(counts.calls, 0);
  EXPECT_EQ(counts.ticks, 1);
  EXPECT_EQ(counts.waits, 1);
  EXPECT_EQ(counts.frames, 45);

  engine.GameClock().SetTimeScale(0);
  engine.RunFrames(600);
  EXPECT_EQ(counts.calls, 0);
  EXPECT_EQ(counts.ticks, 1);
  EXPECT_EQ(counts.waits, 1);
  EXPECT_EQ(counts.frames, 45) << "a frame in which game time stands still is no next frame";
  EXPECT_DOUBLE_EQ(engine.GameClock().Time(), 0.75);

  engine.GameClock().SetTimeScale(1);
  engine.RunFrames(15);  // game time 1.0: everything carries on from where it stood
  EXPECT_EQ(counts.calls, 1);
  EXPECT_EQ(counts.ticks, 2);
  EXPECT_EQ(counts.waits, 2);
  EXPECT_EQ(counts.frames, 60);
}

TEST_F(SchedulerTest, RemovedObjectRunsNothingAndItsRoutineFrameIsDestroyed) {
  Probe& p = MakeProbe();
  p.CallLater(0.5);
  p.Repeat(0.1, 0.1);
  p.Run(p.Waiting(0.1, &counts));
  // Three frames are 0.05 s, so the work is scheduled but none of it is due when the object goes.
  engine.RunFrames(3);
  engine.Destroy(&p.gameObject());
  engine.RunFor(2.0);
  EXPECT_EQ(counts.calls, 0);
  EXPECT_EQ(counts.ticks, 0);
  EXPECT_EQ(counts.waits, 0);
  EXPECT_TRUE(counts.routineFrameGone);
  EXPECT_EQ(engine.Schedule().RoutineCount(), 0u);
  EXPECT_EQ(engine.Schedule().PendingCount(), 0u);
}

TEST_F(SchedulerTest, RemovalDuringTheFrameStopsCallsDueInThatFrame) {
  // The remover's Update runs before the calls of the frame.
  struct Remover : Behaviour {
    GameObject* victim = nullptr;
    void Update() override {
      if (victim) engine().Destroy(victim);
      victim = nullptr;
    }
  };
  Probe& p = MakeProbe();
  p.CallLater(0.5);
  p.Run(p.Waiting(0.5, &counts));
  Remover& r = engine.CreateObject("Remover").AddComponent<Remover>();
  // 29 frames stop one short of 0.5 s. The removal therefore falls in the very frame in which the
  // call and the routine are due.
  engine.RunFrames(29);
  r.victim = &p.gameObject();
  engine.Step(engine::kFixedStep);  // due now, but the object went first
  EXPECT_EQ(counts.calls, 0);
  EXPECT_EQ(counts.waits, 0);
  EXPECT_TRUE(counts.routineFrameGone);
}

TEST_F(SchedulerTest, PendingCallsOfOneNameAllRunInOneOrderWithRoutines) {
  Probe& p = MakeProbe();
  p.CallLater(0.5);
  p.Run(p.Waiting(0.5, &counts));
  p.CallLater(0.5);
  p.CallOtherLater(0.2);
  p.CallLater(0.5);
  // The call due at 0.2 s has run by now although it was scheduled last but one. The other four
  // share the due time 0.5 s and run in the next frame, with the routine keeping its place between
  // the first and second call.
  engine.RunFrames(29);
  EXPECT_EQ(counts.log, std::vector<std::string>{"other"});
  engine.RunFrames(1);
  EXPECT_EQ(counts.calls, 3);
  EXPECT_EQ(counts.log, (std::vector<std::string>{"other", "call", "routine", "call", "call"}))
      << "by due time, then in the order they were scheduled";
}

TEST_F(SchedulerTest, NothingRunsInTheFrameThatScheduledIt) {
  struct SelfCaller : Behaviour {
    Counts* counts = nullptr;
    bool armed = false;
    void Update() override {
      // A delay of zero makes the call due at once, and Update comes before the frame's calls, so
      // it could run in the same frame if it were not held back. The flag keeps it to one call.
      if (!armed) Invoke(&SelfCaller::Hit, 0.0);
      armed = true;
    }
    void Hit() { ++counts->calls; }
  };
  auto& s = engine.CreateObject("Self").AddComponent<SelfCaller>();
  s.counts = &counts;
  engine.Step(engine::kFixedStep);
  EXPECT_EQ(counts.calls, 0);
  engine.Step(engine::kFixedStep);
  EXPECT_EQ(counts.calls, 1);
}

// The window sleeps until this moment when nothing is drawn differently: it must name every
// pending reason to run a frame, and nothing once they are gone.
TEST_F(SchedulerTest, NextDueTimeNamesTheEarliestReasonToRunAFrame) {
  // The first step uses up whatever a new engine has waiting, so that the probe is the only reason
  // found below.
  engine.Step(engine::kFixedStep);
  EXPECT_FALSE(engine.NextDueTime().has_value());
  Probe& p = MakeProbe();
  EXPECT_EQ(engine.NextDueTime(), engine.GameClock().Now()) << "a behaviour waits to start";
  engine.Step(engine::kFixedStep);
  EXPECT_FALSE(engine.NextDueTime().has_value());
  p.CallLater(0.4);
  p.CallOtherLater(0.2);
  // Of the calls due after 0.4 and 0.2 s the earlier counts, though it was scheduled second.
  EXPECT_EQ(engine.NextDueTime(), engine.GameClock().Now() + SecondsToTicks(0.2));
  engine.RunFor(0.5);
  EXPECT_FALSE(engine.NextDueTime().has_value());
  engine.Tweens().Scale(p.gameObject(), 2.0f, 0.3f);
  EXPECT_EQ(engine.NextDueTime(), engine.GameClock().Now()) << "a tween runs";
  engine.RunFor(0.5);
  EXPECT_FALSE(engine.NextDueTime().has_value());
  p.Run(p.EveryFrame(&counts));
  ASSERT_TRUE(engine.NextDueTime().has_value());
  // The bound allows one tick beyond now.
  EXPECT_LE(*engine.NextDueTime(), engine.GameClock().Now() + 1) << "a routine waits a frame";
}

// Runs a repeat with first delay t0 and interval t1 for a number of frames of step seconds, and
// gives the number of calls expected by the end.
struct RhythmCase {
  double t0, t1;
  int frames;
  double step;
  int expected;
};

class RepeatRhythmTest : public SchedulerTest, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(RepeatRhythmTest, FirstAfterT0ThenEveryT1) {
  const RhythmCase c = GetParam();
  MakeProbe().Repeat(c.t0, c.t1);
  engine.RunFrames(c.frames, c.step);
  EXPECT_EQ(counts.ticks, c.expected);
}

// A call due exactly at the end counts: 180 frames are 3 s and include it, 179 do not. With frames
// of 0.1 s the calls come at 0.3, 0.5, 0.8 and 1.0; counting each interval from the frame that ran
// the last call would give only 0.3, 0.6 and 0.9. In the fifth case 0.5 s hold 100 intervals of
// 0.005 s, plus the first call, which makes 101.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatRhythmTest,
    ::testing::Values(RhythmCase{1.0, 0.5, 180, engine::kFixedStep, 5},  // 1, 1.5, 2, 2.5, 3
                      RhythmCase{1.0, 0.5, 179, engine::kFixedStep, 4},
                      RhythmCase{0.0, 1.0, 150, engine::kFixedStep, 3},  // 0, 1, 2
                      // Frames of 0.1 s: due times stay on 0.25 steps instead of drifting.
                      RhythmCase{0.25, 0.25, 10, 0.1, 4},
                      // An interval shorter than a frame catches up within the frame.
                      RhythmCase{0.5, 0.005, 60, engine::kFixedStep, 101},
                      RhythmCase{0.0, 0.001, 2, 0.05, 101}));

}  // namespace
}  // namespace engine
