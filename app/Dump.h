#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"

// The state of the whole game as one JSON object: what a script's `dump` prints and its
// `expect` reads, what a resume test prints at a frame and what the page's tests probe. The
// time, the prefs, the named user interface, the animators, every behaviour's reflected fields
// and each subsystem's own section.
nlohmann::json DumpState(engine::Engine& game);

// JSON text that never throws: bytes that are not UTF-8 show as replacement characters.
std::string DumpText(const nlohmann::json& j);
