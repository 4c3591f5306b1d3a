#pragma once

#include <vector>

#include "combat/DamageRules.h"
#include "engine/Math.h"

// How the autoplay bot chooses its next chain, over a plain description of the board and the
// fight; the bot itself only reads the scene into this form and draws the answer with the pointer.
namespace BotStrategy {

struct BoardTile {
  engine::Vec3 position;  // where the finger goes: logical screen pixels
  int code = 0;
  int column = 0;
  int row = 0;        // 0 = bottom
  int waitTurns = 0;  // a time bomb's countdown, as its label shows it
};

struct Fight {
  float heroHealth = 0;
  float heroMaxHealth = 1;
  float heroAttack = 0;
  float heroDefence = 0;
  bool heroShieldUp = false;
  int heroShieldTiles = 0;
  float enemyHealth = 0;
  float enemyMaxAttack = 0;
  bool enemyDefending = false;
  DamageRules::EnemyGuard enemy;
  // The moves the player still has before the enemy acts; 1 means this chain is the last.
  int movesLeft = 1;
  // The enemies are shielded until the board's objective is met: attacks do nothing, and
  // bringing keys and time bombs down is what counts.
  bool objectiveOpen = false;
};

// The chain to draw, as indices into `tiles` in drawing order; empty when no chain of three
// exists. Adjacency is the board's: centres at most `reach` apart, same code, no special tile.
std::vector<int> ChooseChain(const std::vector<BoardTile>& tiles, float reach, const Fight& fight);

// The direction bomb worth pressing now, as an index into `tiles`, or -1. Pressing one is not a
// move: while the objective is open the bomb that brings keys and time bombs down furthest is
// taken; in the fight every bomb is, since it blocks chains where it stands.
int ChooseTap(const std::vector<BoardTile>& tiles, const Fight& fight);

// The first direction bomb on the board, or -1.
int AnyDirectionBomb(const std::vector<BoardTile>& tiles);

// A key or a time bomb stands in the bottom row and is taken within the second: a move now could
// set off a bomb that is about to be defused, so the bot waits for it.
bool ObjectiveLanding(const std::vector<BoardTile>& tiles);

// The worth of one chain in the units of health, the larger the better; exposed for tests.
float ChainValue(const std::vector<BoardTile>& tiles, const std::vector<int>& chain,
                 const Fight& fight);

}  // namespace BotStrategy
