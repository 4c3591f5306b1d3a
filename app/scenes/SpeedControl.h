#pragma once

#include "engine/Engine.h"

class GameSpeedControl;

// The game speed's row on a settings panel (the menu's and the battle's pause panel): its label
// and one button per speed, centred on `at` of `panel`, about 230 px tall.
GameSpeedControl& BuildSpeedControl(engine::Engine& e, engine::GameObject& panel, engine::Vec3 at);
