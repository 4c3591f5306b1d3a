#pragma once

#include "engine/Math.h"
#include "engine/ScriptHooks.h"

namespace engine {
class GameObject;
}

// The board's part of the scenario harness: the "tile:C,R" address, the "board" command that
// sets every tile code, and the "board" dump section.
void RegisterBoardScriptHooks(engine::ScriptHooks& hooks);

// Where a board object is on the screen, for addresses that press it.
engine::Vec2 BoardScreenPoint(engine::Engine& engine, const engine::GameObject& o);
