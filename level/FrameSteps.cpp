/*
 * Turns one shown frame into engine steps: StepsPerFrame picks the count, and the loop in
 * StepFrameUntil runs them until a quit, a scene change or the caller's condition stops it.
 */
#include "level/FrameSteps.h"

#include "engine/Engine.h"
#include "level/BattleView.h"
#include "level/GameSpeed.h"
#include "level/TouranmentManager.h"

namespace GameSpeed {

int StepsPerFrame(engine::Engine& engine) {
  const GameManager* battle = BattleView::Running();
  if (!battle) return 1;
  if (TouranmentManager::instance && TouranmentManager::instance->IsTournament) return 1;
  if (BattleView::LessonOnScreen(*battle)) return 1;
  return Setting(engine.Prefs());
}

int StepFrame(engine::Engine& engine, double seconds) {
  return StepFrameUntil(engine, seconds, nullptr);
}

int StepFrameUntil(engine::Engine& engine, double seconds, const std::function<bool()>& done) {
  // Read once, so a lesson text that appears mid-frame slows only the next frame.
  const int steps = StepsPerFrame(engine);
  const int scene = engine.ActiveSceneIndex();
  int run = 0;
  while (run < steps) {
    engine.Step(seconds);
    // Counted before the exits: a scene change in step 2 of 4 returns 2.
    ++run;
    if (engine.QuitRequested() || engine.ActiveSceneIndex() != scene) break;
    if (done && done()) break;
  }
  return run;
}

}  // namespace GameSpeed
