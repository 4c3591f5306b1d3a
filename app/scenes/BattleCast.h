#pragma once

#include <string>

#include "engine/Engine.h"

class GameManager;

// The battle's world: the camera, the backdrop, the hero's and the enemies' templates with their
// bars and labels, and the spots they stand on. Plays the scene editor for the level start.
void BuildBattleWorld(engine::Engine& e, GameManager& gm, const std::string& environment);
// The screen's counters, buttons and panels, on the canvas above the board.
void BuildBattleHud(engine::Engine& e, GameManager& gm, engine::GameObject& canvas);
