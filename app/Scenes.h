#pragma once

#include "engine/Engine.h"
#include "engine/ScriptHooks.h"

// Every scene of the game by build index and name.
void RegisterGameScenes(engine::Engine& engine);
// Every address, command and dump section the subsystems add to the harness.
void RegisterScriptHooks(engine::ScriptHooks& hooks);
