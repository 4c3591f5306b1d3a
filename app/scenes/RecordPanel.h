#pragma once

#include "engine/Engine.h"

// The menu's record: a "Record" control on the home page and the statistics panel it opens over
// the home page, on `canvas`.
void BuildRecordPanel(engine::Engine& e, engine::GameObject& canvas, engine::GameObject& home);
