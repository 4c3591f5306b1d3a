#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "engine/Engine.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"

// The game's own scenes, script commands and shipped levels, with the save in memory: what the
// tests of scenes, menus and battles start from.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameScenes(engine);
    RegisterScriptHooks(engine.Hooks());
    engine::Faults errors;
    LevelLibrary::Install(engine, LoadGameData(HEXFRAY_ASSET_DIR, std::nullopt, errors));
    ASSERT_THAT(errors.Lines(), testing::IsEmpty());
  }

  engine::Engine engine;
};
