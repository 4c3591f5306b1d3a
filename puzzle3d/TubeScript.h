#pragma once

#include "engine/ScriptHooks.h"

namespace Puzzle3d {

// The 3D board's part of the scenario harness: the "hex:L,K" address (line, slot), the "tube"
// command (turning, setting types) and the "tube" dump section.
void RegisterTubeScriptHooks(engine::ScriptHooks& hooks);

}  // namespace Puzzle3d
