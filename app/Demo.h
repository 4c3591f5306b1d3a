#pragma once

#include <iosfwd>

#include "engine/Engine.h"

// The headless demo: the autoplay bot plays the loaded battle to its end, like a finger on the
// board, and the demo prints what each move did and how the battle ended. A battle scene opened
// without a level has a board and no enemy: the demo says so on `err` and shows nothing (2).
int RunDemo(engine::Engine& engine, std::ostream& out, std::ostream& err,
            double limitSeconds = 900);
// True when the loaded scene holds a battle for the demo to play.
bool SceneHasBattle(engine::Engine& engine);
