#pragma once

#include "engine/Engine.h"

// The 3D hex board's four scenes, "Game1" to "Game4" (build indexes 20 to 23): the tube and the
// flat board, each in drag mode and in auto mode.
void RegisterPuzzle3dScenes(engine::Engine& engine);
