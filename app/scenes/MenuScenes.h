#pragma once

#include "engine/Engine.h"

// The start scene (build index 0, the loading bar) and the menu "MenuAncient" (1) with the map.
void RegisterMenuScenes(engine::Engine& engine);

inline constexpr int kStartSceneIndex = 0;
inline constexpr const char* kStartSceneName = "Start";
