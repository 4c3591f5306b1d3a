#pragma once

#include "engine/ScriptHooks.h"

// The board's part of the scenario harness: the "tile:C,R" address, the "board" command that
// sets every tile code, and the "board" dump section.
void RegisterBoardScriptHooks(engine::ScriptHooks& hooks);
