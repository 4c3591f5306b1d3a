/*
 * Turns the current lesson state into JSON for the "lesson" dump section. Registration hands
 * LessonDump to the hooks; when called, it reads the GameManager instance and combines its
 * counters with the visible lesson objects and the undimmed tiles. It reads the game's state
 * without changing it.
 */
#include <string>
#include <utility>

#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "engine/Engine.h"
#include "level/LevelScript.h"

namespace {

using nlohmann::json;

// The lesson's objects by the names the lessons give them, in the order a lesson shows them.
std::vector<std::pair<const char*, engine::Ref<engine::GameObject>>> LessonObjects(
    const GameManager& g) {
  // These strings appear as they stand in the dump's "shown" list, so renaming one changes the
  // dump's output.
  return {{"IntractiveTutPanel", g.IntractiveTutPanel},
          {"TutBackDisable", g.TutBackDisable},
          {"Tut01", g.Tut01},
          {"Tut02", g.Tut02},
          {"Tut03", g.Tut03},
          {"Tut04", g.Tut04},
          {"Tut05", g.Tut05},
          {"Tut06", g.Tut06},
          {"Finger01", g.Finger01},
          {"Finger02", g.Finger02},
          {"Finger03", g.Finger03},
          {"Finger04", g.Finger04},
          {"SoldierTut", g.SoldierTut},
          {"MageTut", g.MageTut},
          {"DragonTut", g.DragonTut},
          {"KeyTutPanel", g.KeyTutPanel},
          {"BombTutPanel", g.BombTutPanel},
          {"D01", g.D01},
          {"D02", g.D02}};
}

// "C,R" of every tile that is not dimmed, or "all" while nothing is dimmed.
json LitTiles(const GameManager& g) {
  json lit = json::array();
  bool anyDimmed = false;
  for (const auto& line : g.lineList) {
    if (!line) continue;
    for (const auto& tile : line->items) {
      if (!tile) continue;
      // One dimmed tile is enough to make the list meaningful; until one is found, the collected
      // tiles are just the whole board.
      if (g.IsDimmed(*tile))
        anyDimmed = true;
      else
        lit.push_back(std::to_string(line->idx) + "," + std::to_string(tile->idx));
    }
  }
  // A fully dimmed board gives an empty array, while a board without tiles gives "all", since
  // nothing on it is dimmed.
  return anyDimmed ? lit : json("all");
}

json LessonDump(engine::Engine&) {
  const GameManager* g = GameManager::Instance.Get();
  // Without a GameManager the section is JSON null.
  if (!g) return nullptr;
  json shown = json::array();
  // The hierarchy test leaves out an object that is itself switched on but sits under a hidden
  // parent.
  for (const auto& [name, object] : LessonObjects(*g))
    if (object && object->ActiveInHierarchy()) shown.push_back(name);
  return {{"TutNumber", g->TutNumber},
          {"Dialognumber", g->Dialognumber},
          {"GameStarted", g->GameStarted},
          {"shown", shown},
          {"lit", LitTiles(*g)}};
}

}  // namespace

void RegisterLessonScriptHooks(engine::ScriptHooks& hooks) {
  hooks.AddDumpSection("lesson", LessonDump);
}
