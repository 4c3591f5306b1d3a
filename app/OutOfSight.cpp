/*
 * Tells whether a battle is being played and pauses it by pressing its pause button through the
 * event system. PauseBattleInPlay asks BattleInPlay first, so a battle already paused gets no
 * second press that could resume it; the script command "hide" runs the same function.
 */
#include "app/OutOfSight.h"

#include <algorithm>

#include "engine/EventSystem.h"
#include "level/BattleView.h"
#include "level/GameSpeed.h"

bool BattleInPlay(engine::Engine& engine) {
  const GameManager* gm = BattleView::Running();
  if (!gm || !BattleView::Initialized(*gm) || BattleView::Finished(*gm)) return false;
  if (BattleView::Leaving(*gm)) return false;
  return engine.GameClock().TimeScale() != GameSpeed::kPaused;
}

bool PauseBattleInPlay(engine::Engine& engine) {
  if (!BattleInPlay(engine)) return false;
  const GameManager& gm = *BattleView::Running();
  engine::GameObject* pause = BattleView::PauseButton(gm);
  if (!pause || !pause->ActiveInHierarchy()) return false;
  const engine::Vec2 at{pause->Position().x, pause->Position().y};
  engine::EventSystem& events = engine.Events();
  const std::vector<engine::GameObject*> hit = events.RaycastAll(at);
  // The press goes ahead only if the topmost hit is the button or something inside it, so whatever
  // covers the button blocks it.
  if (hit.empty() || !(hit.front() == pause || hit.front()->IsDescendantOf(pause))) return false;
  // A pointer of its own: a finger may still be on the board, its chain unreleased.
  std::vector<int> held = events.HeldPointers();
  // The lowest id not in use: with 0 and 1 held, the press gets 2.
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
        // "hide" succeeds in a script even when there was nothing to pause.
        PauseBattleInPlay(engine);
        return true;
      });
}
