#pragma once

#include "engine/ScriptHooks.h"

// The swap board's part of the scenario harness: the "item:C,R" address, the "match3" command
// that deals the whole grid, and the "match3" dump section.
void RegisterMatch3ScriptHooks(engine::ScriptHooks& hooks);
