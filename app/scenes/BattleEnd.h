#pragma once

#include "engine/Engine.h"

class GameManager;

// The battle's end on its canvas: the board lock, the win, tournament and lose panels, the
// message box, the tip panel and the end sounds, handed to the controller.
void BuildBattleEnd(engine::Engine& e, engine::GameObject& canvas, GameManager& gm);
