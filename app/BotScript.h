#pragma once

#include "engine/ScriptHooks.h"

// `bot MOVES [LONGEST]`: the autoplay bot draws that many chains (each cut to LONGEST tiles) in
// the loaded battle through the pointer, frame by frame, so a script plays real turns on
// the board its random source deals.
void RegisterBotScriptHooks(engine::ScriptHooks& hooks);
