#include "app/OutOfSight.h"

#include <algorithm>

#include "board/GameManager.h"
#include "engine/EventSystem.h"
#include "level/GameSpeed.h"

bool BattleInPlay(engine::Engine& engine) {
  const GameManager* gm = GameManager::Instance.Get();
  if (!gm || !gm->IsInitialized || gm->GameFinished) return false;
  if (gm->WaitForReload || gm->WaitForNextLevel || gm->WaitForMain) return false;
  return engine.GameClock().TimeScale() != GameSpeed::kPaused;
}

bool PauseBattleInPlay(engine::Engine& engine) {
  if (!BattleInPlay(engine)) return false;
  // Play has not opened, or waits for a lesson panel to be read: nothing runs that a pause
  // would hold, and its panel would open beneath the lesson's.
  if (GameManager::Instance->LessonHoldsBoard()) return false;
  engine::GameObject* pause = GameManager::Instance->PauseButton.Get();
  if (!pause || !pause->ActiveInHierarchy()) return false;
  const engine::Vec2 at{pause->Position().x, pause->Position().y};
  engine::EventSystem& events = engine.Events();
  const std::vector<engine::GameObject*> hit = events.RaycastAll(at);
  if (hit.empty() || !(hit.front() == pause || hit.front()->IsDescendantOf(pause))) return false;
  // A pointer of its own: a finger may still be on the board, its chain unreleased.
  std::vector<int> held = events.HeldPointers();
  int free = 0;
  while (std::find(held.begin(), held.end(), free) != held.end())
    ++free;
  events.PointerDown(at, free, true);
  events.PointerUp(at, free, true);
  return true;
}

void RegisterOutOfSightScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddCommand(
      "hide", [](engine::Engine& engine, const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) {
          error = "expected hide, with nothing after it";
          return false;
        }
        PauseBattleInPlay(engine);
        return true;
      });
}
