#pragma once

#include <iosfwd>

#include "engine/Engine.h"

// The swap board's bot: plays the loaded "Match3" scene like a finger, one swipe per move, the
// first swap the hint search finds, prints each move, and ends when the fight is over, when no
// swap is left, or after `maxMoves`. Returns 1 when the scene has no swap board.
int RunMatch3Autoplay(engine::Engine& engine, std::ostream& out, int maxMoves = 500);
