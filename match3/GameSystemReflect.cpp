/*
 * Exposes the swap board's state and operations by name through the engine's reflection. Counters
 * and references are registered directly, the selection and the end of the fight are worked out by
 * lambdas, and operations forward to the board's own methods.
 */
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "match3/GameSystem.h"
#include "match3/MatchItem.h"

namespace {

// Two numbers in braces make a JSON array, so slot (2, 5) becomes [2,5].
nlohmann::json PointJson(TilePoint p) {
  return {p.x, p.y};
}

}  // namespace

void GameSystem::Reflect(engine::Reflection& r) {
  r.Field("isDoing", isDoing);
  r.Field("hintTime", hintTime);
  // The selection is given by its slot, and as JSON null when no item is selected.
  r.Value("curTile", [this] { return curTile ? PointJson(curTile->point) : nlohmann::json(); });
  r.Field("swapsMade", swapsMade);
  r.Field("swapsUndone", swapsUndone);
  r.Field("clearSteps", clearSteps);
  r.Field("itemsCleared", itemsCleared);
  r.Field("hintsDrawn", hintsDrawn);
  r.Field("heroStrikes", heroStrikes);
  r.Field("enemyHits", enemyHits);
  r.Field("enemyStrikes", enemyStrikes);
  r.Field("heroHits", heroHits);
  r.Field("pcControl", pcControl);
  r.Field("npcControl", npcControl);
  r.Value("FightOver", [this] { return FightOver(); });
  r.Field("configurationError", configurationError);
  r.Operation("OnClickAction", [this](const nlohmann::json& j) {
    // The item names itself by its slot; anything else is not an item of this board.
    if (!j.is_object() || !j.contains("x") || !j.contains("y") || !j.at("x").is_number_integer() ||
        !j.at("y").is_number_integer())
      return;
    // A slot off the board makes FindTile return null, which OnClickAction ignores.
    OnClickAction(FindTile({j.at("x").get<int>(), j.at("y").get<int>()}));
  });
  r.Operation("DrawHint", [this] { DrawHint(); });
  r.Operation("ReadyGameTurn", [this] { ReadyGameTurn(); });
  r.Operation("GotoMenu", [this] { GotoMenu(); });
}
