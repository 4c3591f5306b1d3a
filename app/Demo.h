#pragma once

#include <iosfwd>

#include "engine/Engine.h"

// The headless demo: plays the loaded battle by itself, like a player's finger on the board,
// prints what happens, and ends.
int RunDemo(engine::Engine& engine, std::ostream& out, int maxMoves = 12);
