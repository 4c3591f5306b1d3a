/*
 * Forwards each helper to the services behind engine(): clock, random numbers, preferences and
 * scheduler. Delayed calls, repeats and coroutines are all handed to the scheduler together with
 * Token(), which ties the work to this behaviour.
 */
#include "engine/Behaviour.h"

#include "engine/Engine.h"

namespace engine {

float Behaviour::DeltaTime() const {
  return engine().GameClock().DeltaTime();
}
const Clock& Behaviour::GameClock() const {
  return engine().GameClock();
}
Random& Behaviour::Rng() const {
  return engine().Rng();
}
PlayerPrefs& Behaviour::Prefs() const {
  return engine().Prefs();
}

void Behaviour::ScheduleCall(std::function<void()> fn, double delay) {
  engine().Schedule().Call(Token(), std::move(fn), delay);
}

void Behaviour::ScheduleRepeat(std::function<void()> fn, double t0, double t1) {
  engine().Schedule().Repeat(Token(), std::move(fn), t0, t1);
}

void Behaviour::StartCoroutine(Routine routine) {
  engine().Schedule().Start(Token(), std::move(routine));
}

}  // namespace engine
