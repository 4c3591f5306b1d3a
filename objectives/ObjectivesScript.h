#pragma once

#include "engine/ScriptHooks.h"

// The harness's addresses for keys and time bombs: "key:N" and "bomb:N" press the N-th one on
// the board (from 0, in scene order).
void RegisterObjectivesScriptHooks(engine::ScriptHooks& hooks);
