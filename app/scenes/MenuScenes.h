#pragma once

#include "engine/Engine.h"

// The start scene (the loading bar) and the menu with the map (level/SceneList.h).
void RegisterMenuScenes(engine::Engine& engine);
