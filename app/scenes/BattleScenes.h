#pragma once

#include "engine/Engine.h"

// The battle scenes, one per environment: build indexes 2 to 9, "Forest" to "Marsh".
void RegisterBattleScenes(engine::Engine& engine);
