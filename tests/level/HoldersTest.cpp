/*
 * Checks the objects that carry a battle's choices from one scene to the next. StartLevel looks a
 * level up in the installed library, fills the level and tournament holders and loads the fighting
 * scene; the tests then read the static instances, the active scene and the saved prefs.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/TouranmentManager.h"
#include "progression/SaveKeys.h"

namespace {

// FlushAwake lets the new component settle its claim to the static instance at once, so callers
// can check it without running a frame.
TouranmentManager& MakeManager(engine::Engine& e) {
  auto& m = e.CreateObject("TouranmentManager").AddComponent<TouranmentManager>();
  e.FlushAwake();
  return m;
}

// A copy made while the first lives would never count: it removes itself.
TEST(TouranmentManagerTest, TheFirstStaysUntilItsObjectIsRemoved) {
  engine::Engine e;
  TouranmentManager& first = MakeManager(e);
  MakeManager(e);
  EXPECT_EQ(TouranmentManager::instance.Get(), &first);
  EXPECT_EQ(e.FindObjectsOfType<TouranmentManager>(true).size(), 1u);
  // With the first one's object gone the instance must be free again, or the third would remove
  // itself as a copy.
  e.Destroy(&first.gameObject());
  TouranmentManager& third = MakeManager(e);
  EXPECT_EQ(TouranmentManager::instance.Get(), &third);
}

// A level fights in its own map's scene; a tournament always in the forest.
TEST(LevelHoldersTest, StartLevelFillsTheHoldersAndBothSurviveTheSceneChange) {
  for (bool tournament : {false, true}) {
    SCOPED_TRACE(tournament ? "tournament" : "normal");
    engine::Engine e;
    e.RegisterScene(0, "Menu", [](engine::Engine&) {});
    e.RegisterScene(1, "Forest", [](engine::Engine& en) { en.CreateObject("Arena"); });
    e.RegisterScene(2, "Cave", [](engine::Engine& en) { en.CreateObject("Arena"); });
    EXPECT_TRUE(e.LoadSceneNow("Menu"));
    GameData data;
    LevelData level;
    level.Index = 7;
    level.Map = "Cave";
    level.EnemyNames = {"Mage"};
    data.levels.levels = {level};
    // Must come before StartLevel, which finds level 7 in the installed set.
    LevelLibrary::Install(e, data);

    std::string error;
    ASSERT_TRUE(StartLevel(e, 7, tournament, true, error)) << error;
    EXPECT_EQ(e.ActiveSceneName(), tournament ? "Forest" : "Cave");
    ASSERT_TRUE(LevelDataHolder::Instance);
    EXPECT_EQ(LevelDataHolder::Instance->ActiveLevel.Index, 7);
    ASSERT_TRUE(TouranmentManager::instance);
    EXPECT_EQ(TouranmentManager::instance->IsTournament, tournament);
    EXPECT_EQ(e.Prefs().GetInt(SaveKeys::LevelNumber), 7);
    EXPECT_EQ(e.Prefs().GetInt(SaveKeys::Level(7)), 1) << "launched, as the map marks it";
    EXPECT_TRUE(LevelLibrary::Instance);

    // The mode is flipped on purpose: had the flag been written before the level was looked up,
    // the last check would see it.
    EXPECT_FALSE(StartLevel(e, 8, !tournament, true, error));
    EXPECT_EQ(error, "no level 8 in the level set");
    EXPECT_EQ(TouranmentManager::instance->IsTournament, tournament)
        << "a refused start changes nothing";
  }
}

}  // namespace
