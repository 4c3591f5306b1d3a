/*
 * Exercises the start scene and the menu on a full engine: their place in the scene list, the data
 * files copied into the save, the loading bar and its advert, the scrolling map, the home page's
 * buttons and the volume sliders. Each visit loads a scene by name and then runs frames, since the
 * menu does its work over time. State passes between visits through the engine's prefs, so tests
 * plant values there before a load or load the menu a second time to see what lasted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/App.h"
#include "app/Scenes.h"
#include "app/scenes/MenuScenes.h"
#include "engine/Ads.h"
#include "engine/Audio.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/DataFiles.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "menus/LevelButton.h"
#include "menus/LoadMenu.h"
#include "menus/MainMenu.h"
#include "progression/SaveKeys.h"
#include "tests/TestTemp.h"
#include "tests/app/GameTest.h"

namespace {

// Online, with the mixers' volumes exposed as the menu's sliders move them.
class MenuScenesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the engine is used.
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
    // The volume test reads "MasterVol" back through the mixer's GetFloat, so the name has to be
    // exposed before any menu slider moves.
    engine.Audio().Mixer("Master").ExposeVolume("MasterVol");
    engine.Audio().Mixer("SFX").ExposeVolume("SFXVol");
  }
};

TEST_F(MenuScenesTest, TheStartAndTheMenuComeBeforeTheBattlesInTheSceneList) {
  EXPECT_EQ(engine.SceneIndex(kStartSceneName), 0);
  EXPECT_EQ(engine.SceneIndex("MenuAncient"), 1);
  EXPECT_EQ(engine.SceneIndex("Forest"), 2);
  EXPECT_EQ(engine.SceneIndex("Marsh"), 9);
}

// The build writes the data folder from the shipped tables; an offline first start of the menu
// copies both files into the save, and a later start leaves the copy alone.
TEST_F(MenuScenesTest, TheBuiltDataFilesDescribeTheShippedTablesAndTheMenuCopiesThemOnce) {
  engine.Platform().SetDataFolder(DataDir());
  // Undoes the online state that SetUp chose, and has to come before the menu is loaded, as the
  // copy is checked for an offline start.
  engine.Platform().Network().SetOverride(false);
  engine::TextFile levels = engine.Platform().ReadDataText(DataFiles::kLevelData);
  engine::TextFile types = engine.Platform().ReadDataText(DataFiles::kTypeData);
  ASSERT_TRUE(levels.ok && types.ok) << "run the build: it writes " << DataDir();
  const GameData& shipped = LevelLibrary::Instance->data;
  // Compared as parsed JSON, so layout does not matter here; the copies in the save are compared
  // below as raw text and must match exactly.
  EXPECT_EQ(nlohmann::json::parse(levels.text), DataFiles::DescribeLevels(shipped));
  EXPECT_EQ(nlohmann::json::parse(types.text), DataFiles::DescribeEnemyTypes(shipped));

  ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
  engine.RunFrames(1);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::LevelData), levels.text);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::TypeData), types.text);
  // The marker would be lost if the second visit copied the file again. Pointing the data folder
  // at a missing path also shows that the stored copies do not depend on the files still being
  // there.
  engine.Prefs().SetString(SaveKeys::TypeData, "kept");
  ScopedTempDir temp("hexfray-no-data");
  engine.Platform().SetDataFolder(temp / "missing");
  ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
  engine.RunFrames(1);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::LevelData), levels.text);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::TypeData), "kept");
}

TEST_F(MenuScenesTest, TheBarFillsForTwoSecondsOverTheMenuThenTheAppOpenAdvertShows) {
  ASSERT_TRUE(engine.LoadSceneNow(kStartSceneName));
  engine.RunFrames(2);
  EXPECT_EQ(engine.ActiveSceneName(), "MenuAncient");
  auto bars = engine.FindObjectsOfType<ImageFillController>(true);
  ASSERT_EQ(bars.size(), 1u);
  ImageFillController& bar = *bars[0];
  // Together with the two frames already run this is about one second of the two, hence a
  // half-full bar with a small tolerance. The next 1.05 s carries it past the end, where the bar
  // hides and the advert is counted.
  engine.RunFor(0.97);
  EXPECT_NEAR(bar.fillSlider->Value(), 0.5f, 0.02f);
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::AppOpen), 0);
  engine.RunFor(1.05);
  EXPECT_FALSE(bar.isFilling);
  EXPECT_FALSE(bar.gameObject().ActiveSelf());
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::AppOpen), 1);

  engine.Platform().Ads().Tap();
  ASSERT_TRUE(engine.LoadSceneNow(kStartSceneName));
  engine.RunFrames(2);
  // The reference taken on the first visit is still used below, which relies on the bar outliving
  // the scene loads.
  EXPECT_EQ(engine.FindObjectsOfType<ImageFillController>(true).size(), 1u)
      << "a second visit fills the same bar";
  EXPECT_TRUE(bar.isFilling);
}

TEST_F(MenuScenesTest, TheMapHoldsEveryLevelAndScrollsToTheNextOne) {
  engine.Prefs().SetInt(SaveKeys::PlayCount, 5);
  // With level 60 as the last one, the map has to settle on the button of level 61.
  engine.Prefs().SetInt(SaveKeys::LastLevel, 60);
  engine.Prefs().SetInt(SaveKeys::LoadFromGame, 1);
  ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
  EXPECT_EQ(engine.FindObjectsOfType<LevelButton>().size(), 120u);
  // The map scrolls over several frames, so it is given time to arrive before ReachedAnchor is
  // read.
  engine.RunFor(6);
  MainMenu& menu = *MainMenu::Instance;
  EXPECT_TRUE(menu.ReachedAnchor);
  ASSERT_NE(menu.LastLevelButton, nullptr);
  EXPECT_EQ(menu.LastLevelButton->Data.Index, 61);
  EXPECT_NEAR(menu.LastLevelButton->gameObject().Position().y, menu.MiddlePoint->Position().y, 40);
  EXPECT_GT(menu.MapScrollBar->Value(), 0.3f);
  EXPECT_FALSE(menu.NoNerworkPanel->ActiveSelf()) << "online, the offline notice stays away";

  // Only the environments near the view name their pictures, so the window composes only them
  // before it shows the menu; the far end of the map names its own once scrolled to.
  auto sprite = [&](const char* land) {
    return engine.Find("Canvas/Map/Content/" + std::string(land))
        ->GetComponent<engine::Image>()
        ->sprite;
  };
  // Land116 is far from level 61, so its picture is still unnamed. Moving the scroll bar to 1
  // brings it near, and its sprite becomes "bg." followed by the level's Map.
  EXPECT_EQ(sprite("Land116"), "");
  menu.MapScrollBar->SetValue(1);
  engine.RunFrames(2);
  EXPECT_EQ(sprite("Land116"), "bg." + LevelLibrary::Instance->data.levels.Find(116)->Map);
}

// A control drawn under another can never be pressed: each of the home page's answers a press
// at its own centre.
TEST_F(MenuScenesTest, EveryHomePageControlTakesAPressAtItsCentre) {
  ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
  engine.RunFrames(2);
  engine::GameObject* home = engine.Find("Canvas/HomePage");
  ASSERT_NE(home, nullptr);
  size_t checked = 0;
  for (engine::Button* button : home->GetComponentsInChildren<engine::Button>()) {
    engine::GameObject& control = button->gameObject();
    engine::Vec3 at = control.Position();
    std::vector<engine::GameObject*> hit = engine.Events().RaycastAll({at.x, at.y});
    ASSERT_FALSE(hit.empty()) << control.name;
    // The first hit is the object that would take the press. It may be a child of the button, such
    // as its label, and that counts as the button itself.
    bool own = hit.front() == &control || hit.front()->IsDescendantOf(&control);
    EXPECT_TRUE(own) << control.name << " lies under " << hit.front()->name;
    ++checked;
  }
  // Guards against the loop passing because it found few buttons or none.
  EXPECT_GE(checked, 10u);
}

TEST_F(MenuScenesTest, AVolumeMovedOnTheMenuIsStoredAndStartsTheNextScenes) {
  ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
  engine.RunFrames(1);
  MainMenu::Instance->MusicSlider->SetValue(-20);
  MainMenu::Instance->SFXSlider->SetValue(-35.5f);
  // Exact comparison is fine, as -20 and -35.5 both have exact binary forms.
  EXPECT_EQ(engine.Prefs().GetFloat(SaveKeys::Master), -20);
  EXPECT_EQ(engine.Prefs().GetFloat(SaveKeys::SFX), -35.5f);
  float db = 0;
  ASSERT_TRUE(engine.Audio().FindMixer("Master")->GetFloat("MasterVol", db));
  EXPECT_EQ(db, -20);

  // A second load shows that the sliders take their positions from the stored values.
  ASSERT_TRUE(engine.LoadSceneNow("MenuAncient"));
  engine.RunFrames(1);
  EXPECT_EQ(MainMenu::Instance->MusicSlider->Value(), -20);
  EXPECT_EQ(MainMenu::Instance->SFXSlider->Value(), -35.5f);

  // The battle's own sliders store what they are moved to in the same keys.
  std::string error;
  ASSERT_TRUE(StartLevel(engine, 1, false, true, error)) << error;
  engine.RunFrames(1);
  auto* music = engine.FindIncludingInactive("MusicSlider")->GetComponent<engine::Slider>();
  EXPECT_EQ(music->Value(), -20);
  // One move has to reach both the Master key and the mixer, as on the menu.
  music->SetValue(-60);
  EXPECT_EQ(engine.Prefs().GetFloat(SaveKeys::Master), -60);
  ASSERT_TRUE(engine.Audio().FindMixer("Master")->GetFloat("MasterVol", db));
  EXPECT_EQ(db, -60);
}

}  // namespace
