#pragma once

#include "engine/Engine.h"

class GameManager;

// The lessons' scene material over the battle board: level 1's overlay with its step panels and
// fingers, the blocker around the board, the one-time lesson panels with their close controls,
// the two dialog bubbles and the dialog holder. Texts come from the run's lessons.json.
void BuildBattleLessons(engine::Engine& e, engine::GameObject& canvas, GameManager& gm);
