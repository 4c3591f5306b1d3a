#pragma once

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"

// The autoplay bot: plays the loaded battle to its end through the same pointer path a finger
// uses (press on a tile, drag over the chain, release), stepping the game as fast as it can.
namespace Bot {

struct Result {
  int level = 0;
  std::uint64_t seed = 0;
  bool won = false;
  int stars = 0;
  int moves = 0;         // counted moves of the battle
  double seconds = 0;    // game time from the first frame to the end
  float heroHealth = 0;  // left at the end
  float heroMaxHealth = 0;
  bool timedOut = false;  // the battle did not end within the bot's time limit
};

// Plays the battle scene that is loaded now until it is won or lost, or `limitSeconds` of game
// time have passed.
Result PlayBattle(engine::Engine& engine, double limitSeconds = 1800);

nlohmann::json ToJson(const Result& r);

}  // namespace Bot
