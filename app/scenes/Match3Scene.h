#pragma once

#include "engine/Engine.h"

// The swap board's scene, "Match3", and its exit "Menu".
void RegisterMatch3Scenes(engine::Engine& engine);
