#include "level/GameSpeed.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/BattleView.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

namespace GameSpeed {

bool IsChoice(int speed) {
  return std::find(kChoices.begin(), kChoices.end(), speed) != kChoices.end();
}

int Setting(const engine::PlayerPrefs& prefs) {
  int stored = prefs.GetInt(SaveKeys::GameSpeed);
  return IsChoice(stored) ? stored : kChoices.front();
}

bool Choose(engine::PlayerPrefs& prefs, int speed) {
  if (!IsChoice(speed)) return false;
  prefs.SetInt(SaveKeys::GameSpeed, speed);
  return true;
}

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
  const int steps = StepsPerFrame(engine);
  const int scene = engine.ActiveSceneIndex();
  int run = 0;
  while (run < steps) {
    engine.Step(seconds);
    ++run;
    if (engine.QuitRequested() || engine.ActiveSceneIndex() != scene) break;
    if (done && done()) break;
  }
  return run;
}

}  // namespace GameSpeed
