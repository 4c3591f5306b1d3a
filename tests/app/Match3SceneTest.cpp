/*
 * Opens the Match3 scene on a fresh engine in each of two tests and inspects the GameSystem found
 * in it. The first goes through the full headless setup and checks the board and both fighters
 * after two frames; the second only registers scenes, then follows GotoMenu across the scene
 * change.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "app/Scenes.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "level/SceneList.h"
#include "match3/GameSystem.h"
#include "tests/TestTemp.h"

namespace {

// The scene as a run of the game opens it: the data tables loaded, a save of its own.
TEST(Match3SceneTest, TheBoardStartsWithItsFightWired) {
  namespace fs = std::filesystem;
  // Locals are destroyed in reverse order, so declaring the folder before the engine makes it
  // outlive the engine that was given a save path inside it.
  ScopedTempDir temp("hexfray-match3-scene");
  fs::path save = temp / "save.db";
  engine::Engine engine;
  Options options;
  options.headless = true;
  options.savePath = save.string();
  ASSERT_TRUE(SetUpEngine(engine, options).fatal.empty());
  ASSERT_TRUE(engine.LoadSceneNow("Match3"));
  engine.RunFrames(2);
  GameSystem* gs = engine.FindObjectOfType<GameSystem>();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->configurationError, "");
  EXPECT_EQ(gs->tiles.size(), 64u);
  EXPECT_EQ(gs->audioMatchSource.size(), 6u);
  // Asserted, not expected: the checks below go through both pointers.
  ASSERT_TRUE(gs->pcControl);
  ASSERT_TRUE(gs->npcControl);
  EXPECT_EQ(gs->npcControl->EnemyName, "Soldier");
  EXPECT_GT(gs->npcControl->Health, 0);
  EXPECT_GT(gs->pcControl->Health, 0);
  EXPECT_FALSE(gs->FightOver());
  auto* steps = gs->pcControl->gameObject().GetComponent<engine::AudioSource>();
  ASSERT_NE(steps, nullptr);
  EXPECT_FALSE(steps->isPlaying()) << "the hero never walks on the swap board";
}

TEST(Match3SceneTest, MenuLeadsToTheMenuSceneOnceThereIsOne) {
  engine::Engine engine;
  RegisterGameScenes(engine);
  // This menu builds a single named object, so finding it at the end shows that this builder ran.
  engine.RegisterScene(SceneList::kMenu, std::string(SceneList::kMenuName),
                       [](engine::Engine& e) { e.CreateObject("MainMenu"); });
  ASSERT_TRUE(engine.LoadSceneNow("Match3"));
  engine.RunFrames(1);
  engine.FindObjectOfType<GameSystem>()->GotoMenu();
  engine.RunFrames(2);  // "Menu" at the end of one frame, the menu at the end of the next
  EXPECT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  EXPECT_NE(engine.Find("MainMenu"), nullptr);
}

}  // namespace
