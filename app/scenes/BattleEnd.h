#pragma once

#include "engine/Engine.h"

class GameManager;

// The board's input blocker, over the board and below every panel.
void BuildBoardLock(engine::Engine& e, engine::GameObject& canvas, GameManager& gm);

// The battle's end on its canvas: the win, tournament and lose panels, the message box, the tip
// panel and the end sounds, handed to the controller.
void BuildBattleEnd(engine::Engine& e, engine::GameObject& canvas, GameManager& gm);

// The battle's keys: Enter and Escape answer the topmost open panel, Escape pauses otherwise.
// Bound once every panel is built.
void BindBattleKeys(engine::GameObject& canvas);
