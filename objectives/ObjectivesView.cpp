/*
 * Takes a snapshot of the key and bomb objectives from the game manager and turns it into JSON.
 * Read copies the counters, then walks the lines' tiles, orders them by ID and sorts keys and
 * bombs into two lists of plain values, so the result holds no pointers into the board. ToJson
 * works on such a snapshot alone.
 */
#include "objectives/ObjectivesView.h"

#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"

#include <algorithm>

namespace Objectives {

namespace {

Piece PieceOf(const Tile& tile) {
  Piece p;
  p.id = tile.ID;
  p.column = tile.Column();
  p.row = tile.idx;
  p.position = tile.gameObject().Position();
  p.waitTurns = tile.WaitTurns;
  // Height within the parent, compared exactly: a tile still a fraction above zero has not landed.
  p.landed = tile.gameObject().localPosition.y == 0;
  return p;
}

// The countdown is written for bombs and left out for keys.
nlohmann::json PiecesJson(const std::vector<Piece>& pieces, bool withTurns) {
  nlohmann::json out = nlohmann::json::array();
  for (const Piece& p : pieces) {
    nlohmann::json j = {{"ID", p.id}, {"column", p.column}, {"row", p.row}, {"landed", p.landed}};
    if (withTurns) j["WaitTurns"] = p.waitTurns;
    out.push_back(j);
  }
  return out;
}

}  // namespace

View Read(const GameManager& gm) {
  View v;
  v.haveKeys = gm.HaveKey;
  v.keysCollected = gm.CollectedKeys;
  v.keysNeeded = gm.NeededKeys;
  v.haveBombs = gm.HaveTimeBomb;
  v.bombsGone = gm.DeactiveBombs;
  v.bombsNeeded = gm.TimeBombs;
  // One met objective is enough: either flag being true lifts the shield.
  v.enemyShielded = !gm.KeysOK && !gm.TimeBombsOK;
  std::vector<const Tile*> tiles;
  for (const auto& line : gm.lineList)
    if (line)
      for (const auto& tile : line->items)
        if (tile) tiles.push_back(tile.Get());
  std::sort(tiles.begin(), tiles.end(), [](const Tile* a, const Tile* b) { return a->ID < b->ID; });
  for (const Tile* tile : tiles) {
    if (tile->GetTileType() == TileCode::Key) v.keys.push_back(PieceOf(*tile));
    if (tile->GetTileType() == TileCode::TimeBomb) v.bombs.push_back(PieceOf(*tile));
  }
  return v;
}

nlohmann::json ToJson(const View& v) {
  return {{"keys",
           {{"have", v.haveKeys},
            {"collected", v.keysCollected},
            {"needed", v.keysNeeded},
            {"onBoard", PiecesJson(v.keys, false)}}},
          {"bombs",
           {{"have", v.haveBombs},
            {"gone", v.bombsGone},
            {"needed", v.bombsNeeded},
            {"onBoard", PiecesJson(v.bombs, true)}}},
          {"enemyShielded", v.enemyShielded}};
}

}  // namespace Objectives
