#pragma once

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Engine.h"
#include "level/GameSpeed.h"

class GameManager;
class Tile;

// The autoplay bot: plays the loaded battle to its end through the same pointer path a finger
// uses (press on a tile, drag over the chain, release), one frame at a time, so that it can play
// headless as fast as the machine goes or in the window at the window's pace.
namespace Bot {

struct Result {
  int level = 0;
  std::uint64_t seed = 0;
  bool won = false;
  int stars = 0;
  int moves = 0;         // counted moves of the battle
  double seconds = 0;    // game time from the start of play to the end
  float heroHealth = 0;  // left at the end
  float heroMaxHealth = 0;
  // The lowest the hero's health fell during the battle: how close the fight came, which the
  // health left at a win hides once the hero has healed.
  float heroLowestHealth = 0;
  bool timedOut = false;    // the battle did not end within the time limit
  bool tournament = false;  // the battle was the tournament's
  long frames = 0;          // shown frames it took; each runs the game speed's steps
};

// A beat of one shown frame at the fastest game speed.
inline constexpr int kSpeedBeat = GameSpeed::kChoices.back();

class Player {
 public:
  explicit Player(engine::Engine& engine, int beat = 1);
  // Draws only the first `tiles` of each chain it chooses (at least three), for longer battles.
  void LimitChains(size_t tiles) { maxChain_ = std::max<size_t>(tiles, 3); }
  // Queues this frame's pointer samples, if any (true then); call it before each shown frame.
  // The finger moves at most once every `beat` game steps: with kSpeedBeat its presses land on
  // the same steps at every game speed, so it plays the same battle at each.
  bool BeforeFrame();
  // The battle has ended (or there is none to play).
  bool Done() const;
  Result Outcome() const;
  // The chain drawn last: its length and its tile code.
  int LastLength() const { return lastLength_; }
  int LastCode() const { return lastCode_; }

 private:
  bool StartChain(const GameManager& gm);

  engine::Engine& engine_;
  int beat_;
  std::uint64_t beatOrigin_;              // the game step the beat counts from
  std::uint64_t nextBeat_;                // the first step the finger may move at again
  std::vector<engine::Ref<Tile>> chain_;  // the chain being drawn
  size_t drawn_ = 0;                      // tiles of it the finger has reached
  bool lifted_ = true;
  int landingWait_ = 0;  // game steps waited for a key or bomb in the bottom row to be taken
  int lastLength_ = 0;
  int lastCode_ = 0;
  size_t maxChain_ = SIZE_MAX;
};

// Where a finger would go now in the battle that is loaded, in logical screen pixels: the points
// of the chain to draw, one point to tap (a lesson's control, a direction bomb), or none while
// the board is closed. For players outside the engine (the browser's measuring script).
std::vector<engine::Vec2> FingerPath(engine::Engine& engine);

// Plays the battle scene that is loaded now until it ends or `limitSeconds` of game time pass.
Result PlayBattle(engine::Engine& engine, double limitSeconds = 900, int beat = 1);

// One run as the bot's JSON line; `timedOut` and `tournament` only when they hold.
nlohmann::json ToJson(const Result& r);

}  // namespace Bot
