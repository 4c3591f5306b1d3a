/*
 * Checks the objects that carry level choices from one scene to the next. The first
 * TouranmentManager holds the static instance until its object is destroyed, and StartLevel finds
 * a level in the installed library, fills the holders and loads the level's map as a scene.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

namespace {

TouranmentManager& MakeManager(engine::Engine& e) {
  auto& m = e.CreateObject("TouranmentManager").AddComponent<TouranmentManager>();
  // The awake step is flushed here so that callers can look at the static instance without running
  // a frame.
  e.FlushAwake();
  return m;
}

TEST(TouranmentManagerTest, TheFirstStaysUntilItsObjectIsRemoved) {
  engine::Engine e;
  TouranmentManager& first = MakeManager(e);
  // A second manager made while the first lives must not take its place.
  MakeManager(e);
  EXPECT_EQ(TouranmentManager::instance.Get(), &first);
  e.Destroy(&first.gameObject());
  TouranmentManager& third = MakeManager(e);
  EXPECT_EQ(TouranmentManager::instance.Get(), &third);
}

TEST(LevelHoldersTest, StartLevelFillsTheHoldersAndBothSurviveTheSceneChange) {
  engine::Engine e;
  e.RegisterScene(0, "Menu", [](engine::Engine&) {});
  e.RegisterScene(1, "Cave", [](engine::Engine& en) { en.CreateObject("Arena"); });
  e.LoadSceneNow("Menu");
  GameData data;
  LevelData level;
  level.Index = 7;
  level.Map = "Cave";
  level.EnemyNames = {"Mage"};
  data.levels.levels = {level};
  // The library must be installed before StartLevel, which looks the level up by its Index, here
  // 7, and not by its position in the list.
  LevelLibrary::Install(e, data);

  std::string error;
  ASSERT_TRUE(StartLevel(e, 7, true, true, error)) << error;
  EXPECT_EQ(e.ActiveSceneName(), "Cave");
  ASSERT_TRUE(LevelDataHolder::Instance);
  EXPECT_EQ(LevelDataHolder::Instance->ActiveLevel.Index, 7);
  ASSERT_TRUE(TouranmentManager::instance);
  EXPECT_TRUE(TouranmentManager::instance->IsTournament);
  EXPECT_EQ(e.Prefs().GetInt(SaveKeys::LevelNumber), 7);
  EXPECT_TRUE(LevelLibrary::Instance);

  // Level 8 is not in the set. The call asks for no tournament, so the flag still being true shows
  // that the refusal came before any holder was written.
  EXPECT_FALSE(StartLevel(e, 8, false, true, error));
  EXPECT_EQ(error, "no level 8 in the level set");
  EXPECT_TRUE(TouranmentManager::instance->IsTournament) << "a refused start changes nothing";
}

}  // namespace
