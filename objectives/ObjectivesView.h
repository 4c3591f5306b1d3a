#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Math.h"

class GameManager;

// What the board objectives look like right now, read-only: for the autoplay bot, the harness's
// dump and the tests. Reading it changes nothing.
namespace Objectives {

struct Piece {
  int id = 0;
  int column = 0;
  int row = 0;              // the tile's row in its column, 0 = bottom, even while it falls
  engine::Vec3 position{};  // world position, where the tile is drawn now
  int waitTurns = 0;        // counted moves left before a time bomb explodes
  bool landed = false;      // in the bottom row and at rest: taken at the next collection
};

struct View {
  bool haveKeys = false;
  int keysCollected = 0;
  int keysNeeded = 0;
  std::vector<Piece> keys;  // on the board, in scene order
  bool haveBombs = false;
  int bombsGone = 0;  // defused and exploded
  int bombsNeeded = 0;
  std::vector<Piece> bombs;
  bool enemyShielded = false;  // the hero's attacks do no damage until an objective is met
};

View Read(const GameManager& gm);
nlohmann::json ToJson(const View& view);

}  // namespace Objectives
