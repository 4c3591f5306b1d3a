/*
 * Runs the menu in an engine whose battle scenes are empty, so that a launch shows only in the
 * active scene's name and in the saved keys. SetUp registers the scenes and installs ten levels;
 * OpenMenu then loads the menu scene and builds the managers and the menu, while Button builds one
 * level button from the installed data. Saved preferences are the state shared by all of these,
 * and they outlast a reopened menu. A test therefore stores its values before it builds the object
 * that reads them at its start.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/LevelData.h"
#include "level/LevelDataHolder.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "menus/LevelButton.h"
#include "menus/MainMenu.h"
#include "progression/SaveKeys.h"

namespace {

using engine::GameObject;

LevelData MakeLevel(int index, std::string map) {
  LevelData level;
  level.Index = index;
  level.Map = std::move(map);
  level.EnemyNames = {"Soldier", "Mage"};
  return level;
}

// A menu with the panels the launch and the return touch, and the battle scenes as empty
// scenes by their build indexes, so a load shows as the active scene's name.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The battle scenes take the build indexes from 2 upwards in the order of Levels::Maps, so the
    // map at position 0 is scene 2.
    for (int i = 0; i < static_cast<int>(Levels::Maps.size()); ++i)
      e.RegisterScene(2 + i, std::string(Levels::Maps[i]), [](engine::Engine&) {});
    e.RegisterScene(SceneList::kMenu, std::string(SceneList::kMenuName), [](engine::Engine&) {});
    // The network is forced on, so no test depends on the machine's own connection; the offline
    // test turns it off itself.
    e.Platform().Network().SetOverride(true);
    GameData data;
    for (int i = 1; i <= 10; ++i)
      data.levels.levels.push_back(MakeLevel(i, i == 7 ? "Cave" : "Desert"));
    LevelLibrary::Install(e, data);
  }

  GameObject& Panel(const char* name) {
    GameObject& o = e.CreateObject(name);
    // Panels start hidden, so one found active later was shown by the menu.
    o.SetActive(false);
    return o;
  }

  MainMenu& OpenMenu() {
    EXPECT_TRUE(e.LoadSceneNow(SceneList::kMenuName));
    e.CreateObject("TouranmentManager").AddComponent<TouranmentManager>();
    e.CreateObject("LevelDataHolder").AddComponent<LevelDataHolder>();
    MainMenu& menu = e.CreateObject("MainMenu").AddComponent<MainMenu>();
    menu.HomePage = &Panel("HomePage");
    menu.LogPanel = &Panel("LogPanel");
    menu.LoadingPanel = &Panel("LoadingPanel");
    menu.Help = &Panel("Help");
    menu.Flash = &Panel("Flash");
    menu.NoNerworkPanel = &Panel("NoNerworkPanel");
    for (const char* name : {"CoinA", "CoinB"})
      menu.CoinTexts.push_back(&e.CreateObject(name).AddComponent<engine::Text>());
    // The panels and labels must be in place before this call, because the menu's start already
    // decides which of them to show.
    e.FlushAwake();
    e.RunFrames(1);
    return menu;
  }

  // Builds and starts a button for a level from 1 to 10; an index outside the installed levels
  // would dereference a null result from Find. The order of the children matters: Stars is child 0
  // and Badge is child 1, and inside the badge Icon is child 0 and Number is child 1. LastLevel
  // and the stars must be stored before the call, since the button shows them as soon as it has
  // started.
  LevelButton& Button(int index) {
    GameObject& o = e.CreateObject("Level" + std::to_string(index));
    auto& button = o.AddComponent<engine::Button>();
    (void)button;
    GameObject& stars = e.CreateObject("Stars", &o);
    GameObject& badge = e.CreateObject("Badge", &o);
    e.CreateObject("Icon", &badge);
    e.CreateObject("Number", &badge).AddComponent<engine::Text>();
    auto& level = o.AddComponent<LevelButton>();
    level.Data = *LevelLibrary::Instance->data.levels.Find(index);
    level.S01 = &e.CreateObject("S01", &stars);
    level.S02 = &e.CreateObject("S02", &stars);
    level.S03 = &e.CreateObject("S03", &stars);
    level.Lock = &e.CreateObject("Lock", &o);
    level.Flag = &e.CreateObject("Flag", &o);
    e.StartNow();
    return level;
  }

  engine::PlayerPrefs& Prefs() { return e.Prefs(); }
  engine::Engine e;
};

TEST_F(MainMenuTest, AfterLevelFourTheFifthIsFlaggedAndTheRestLocked) {
  Prefs().SetInt(SaveKeys::LastLevel, 4);
  struct Case {
    int index;
    bool lock, flag;
  };
  // With 4 stored, levels 1 to 4 are open without a flag and level 5, the next to play, is open
  // with one. Level 6 is locked, and its flag object is active as well.
  for (Case c : {Case{1, false, false}, Case{2, false, false}, Case{3, false, false},
                 Case{4, false, false}, Case{5, false, true}, Case{6, true, true}}) {
    LevelButton& b = Button(c.index);
    EXPECT_EQ(b.Lock->ActiveSelf(), c.lock) << "level " << c.index;
    EXPECT_EQ(b.Flag->ActiveSelf(), c.flag) << "level " << c.index;
    EXPECT_EQ(b.gameObject().GetComponent<engine::Button>()->interactable, !c.lock);
  }
  EXPECT_EQ(Button(3).gameObject().Child(1)->Child(1)->GetComponent<engine::Text>()->text, "3");
}

TEST_F(MainMenuTest, StarsShowFromTheSaveAndAnOddValueShowsNone) {
  for (auto [stored, shown] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}}) {
    Prefs().SetInt(SaveKeys::LevelStars(2), stored);
    LevelButton& b = Button(2);
    // Each active star adds one to the sum. Stored values of 4 and -1 lie outside 0 to 3 and give
    // no stars; they are not clamped to the nearest count.
    int count = b.S01->ActiveSelf() + b.S02->ActiveSelf() + b.S03->ActiveSelf();
    EXPECT_EQ(count, shown) << "stored " << stored;
  }
}

TEST_F(MainMenuTest, ALockedLevelCannotBeChosen) {
  MainMenu& menu = OpenMenu();
  Prefs().SetInt(SaveKeys::LastLevel, 1);
  LevelButton& locked = Button(5);
  locked.gameObject().GetComponent<engine::Button>()->Click();
  // The direct call goes round the button's interactable state, so SetLoadData has to refuse a
  // locked level by itself.
  locked.SetLoadData();
  EXPECT_EQ(menu.LevelIndex, 0);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 0);
}

TEST_F(MainMenuTest, ChoosingFillsTheHolderTheKeysAndTheInfoTexts) {
  MainMenu& menu = OpenMenu();
  Prefs().SetInt(SaveKeys::LastLevel, 9);
  LevelButton& b = Button(7);
  engine::Text& level = e.CreateObject("LevelText").AddComponent<engine::Text>();
  engine::Text& mission = e.CreateObject("EnemyMission").AddComponent<engine::Text>();
  engine::Text& keys = e.CreateObject("KeyMission").AddComponent<engine::Text>();
  b.LevelText = &level;
  b.EnemyMission = &mission;
  b.KeyMission = &keys;
  b.SetLoadData();
  EXPECT_EQ(LevelDataHolder::Instance->ActiveLevel.Index, 7);
  EXPECT_EQ(menu.ENV, "Cave");
  EXPECT_EQ(menu.LevelIndex, 7);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Normal), 7);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 7);
  EXPECT_EQ(level.text, "Level  7");
  EXPECT_EQ(mission.text, "Kill  2  Enemies");
  EXPECT_EQ(keys.text, "");

  // Only this button's own data changes. The same two enemies are now announced as bosses, and the
  // key line, empty before, gets its text.
  b.Data.IsBoss = true;
  b.Data.HaveKey = true;
  b.SetLoadDataTournament();
  EXPECT_TRUE(TouranmentManager::instance->IsTournament);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Touranment), 7);
  EXPECT_EQ(mission.text, "Defeat  2  Bosses");
  EXPECT_EQ(keys.text, "Get  3  Keys");
}

// A launch at an odd play count first opens the log panel and waits. Count 3 with level 7 waits,
// count 4 with level 7 does not, and levels 1 and 2 start at once even at count 3.
TEST_F(MainMenuTest, OddPlayCountsWaitFiveSecondsExceptForTheFirstTwoLevels) {
  struct Case {
    int playCount, level;
    bool atOnce;
  };
  for (Case c : {Case{3, 7, false}, Case{4, 7, true}, Case{3, 2, true}, Case{3, 1, true}}) {
    SCOPED_TRACE("PlayCount " + std::to_string(c.playCount) + ", level " + std::to_string(c.level));
    Prefs().SetInt(SaveKeys::PlayCount, c.playCount);
    // Every level used here must be unlocked, or SetLoadData would refuse the choice.
    Prefs().SetInt(SaveKeys::LastLevel, 10);
    MainMenu& menu = OpenMenu();
    Button(c.level).SetLoadData();
    const std::string battle = c.level == 7 ? "Cave" : "Desert";
    menu.LoadLevel();
    EXPECT_EQ(menu.LogPanel->ActiveSelf(), !c.atOnce);
    e.RunFrames(1);
    if (c.atOnce) {
      EXPECT_EQ(e.ActiveSceneName(), battle);
      EXPECT_EQ(Prefs().GetInt(SaveKeys::Level(c.level)), 1);
      continue;
    }
    // One frame and 4.8 s leave the menu just short of the five seconds; another 0.3 s takes it
    // past them.
    e.RunFor(4.8);
    EXPECT_EQ(e.ActiveSceneName(), SceneList::kMenuName);
    e.RunFor(0.3);
    EXPECT_EQ(e.ActiveSceneName(), battle);
  }
}

TEST_F(MainMenuTest, TheReturnFromABattleOpensTheMapAndClearsTheFlagOneSecondLater) {
  Prefs().SetInt(SaveKeys::LoadFromGame, 1);
  Prefs().SetInt(SaveKeys::FinishedLevel, 1);
  MainMenu& menu = OpenMenu();
  EXPECT_FALSE(menu.HomePage->ActiveSelf());
  EXPECT_TRUE(menu.AnchorSeted);
  // The flag must survive the first 0.9 s and be gone just after one second. The menu opened after
  // that finds it cleared and shows the home page again.
  e.RunFor(0.9);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LoadFromGame), 1);
  e.RunFor(0.15);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LoadFromGame), 0);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::FinishedLevel), 0);
  MainMenu& again = OpenMenu();
  EXPECT_TRUE(again.HomePage->ActiveSelf()) << "a later start of the menu is a fresh one";
}

// 30000 is the lowest balance that brings the help up. The second visit has the same coins and the
// same return flag, so only the stored UpgradeHelp can keep the panels hidden.
TEST_F(MainMenuTest, TheUpgradeHelpShowsOnceAfterABattleWithMoreThan29999Coins) {
  Prefs().SetInt(SaveKeys::LastC, 30000);
  for (int visit = 0; visit < 2; ++visit) {
    Prefs().SetInt(SaveKeys::LoadFromGame, 1);
    MainMenu& menu = OpenMenu();
    EXPECT_EQ(menu.Help->ActiveSelf(), visit == 0) << "visit " << visit;
    EXPECT_EQ(menu.Flash->ActiveSelf(), visit == 0);
  }
  // The help is made due again, so that the balance of 29999 is the only reason left for it not to
  // show.
  Prefs().SetInt(SaveKeys::UpgradeHelp, 0);
  Prefs().SetInt(SaveKeys::LastC, 29999);
  Prefs().SetInt(SaveKeys::LoadFromGame, 1);
  EXPECT_FALSE(OpenMenu().Help->ActiveSelf());
}

TEST_F(MainMenuTest, ATournamentFromTheNormalMapStoresNormalAndFightsInTheForest) {
  MainMenu& menu = OpenMenu();
  menu.PlayTournemnt(5);
  // The number goes under Normal while Touranment stays 0, even though the manager is in
  // tournament mode. The level data is that of level 5, whose map is the Desert, yet the fight
  // loads the Forest.
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Normal), 5);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Touranment), 0);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 5);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Level(5)), 1);
  EXPECT_TRUE(TouranmentManager::instance->IsTournament);
  EXPECT_EQ(LevelDataHolder::Instance->ActiveLevel.Index, 5);
  e.RunFrames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Forest");
}

TEST_F(MainMenuTest, OutOfRangeTournamentsAndUnknownEnvironmentsLoadNothing) {
  MainMenu& menu = OpenMenu();
  menu.PlayTournemnt(0);
  menu.PlayTournemnt(121);
  menu.ENV = "Moon";
  menu.LoadTargetScene();
  e.RunFrames(1);
  EXPECT_EQ(e.ActiveSceneName(), SceneList::kMenuName);
  // A refused number must not reach the save either, so the key still reads its default of 0.
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Normal), 0);
}

TEST_F(MainMenuTest, FirstTimePlayOnlyBeforeAnyPlay) {
  // A single earlier play is enough to make the call do nothing. With a count of 0 it starts level
  // 1 in the Forest, whatever map the installed level names.
  Prefs().SetInt(SaveKeys::PlayCount, 1);
  OpenMenu().FirstTimePlay();
  e.RunFrames(1);
  EXPECT_EQ(e.ActiveSceneName(), SceneList::kMenuName);
  Prefs().SetInt(SaveKeys::PlayCount, 0);
  OpenMenu().FirstTimePlay();
  e.RunFrames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Forest");
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 1);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::Level(1)), 1);
}

TEST_F(MainMenuTest, CoinsShowOnEveryLabelAndTheRewardAddsFiveHundred) {
  Prefs().SetInt(SaveKeys::LastC, 1234);
  MainMenu& menu = OpenMenu();
  for (auto* label : menu.CoinTexts)
    EXPECT_EQ(label->text, "1234");
  menu.RewardCoin();
  // The gain has to reach both the save and the labels: 1234 + 500 = 1734.
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), 1734);
  EXPECT_EQ(menu.CoinTexts[1]->text, "1734");
  // At the stored integer's top the gain stops there; it wrapped to a balance below zero.
  Prefs().SetInt(SaveKeys::LastC, std::numeric_limits<int>::max() - 100);
  menu.RewardCoin();
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LastC), std::numeric_limits<int>::max());
}

TEST_F(MainMenuTest, OfflineTheMenuShowsTheNoticeUntilTheNetworkComesBack) {
  e.Platform().Network().SetOverride(false);
  MainMenu& menu = OpenMenu();
  EXPECT_TRUE(menu.NoNerworkPanel->ActiveSelf());
  e.RunFor(2);
  EXPECT_TRUE(menu.NoNerworkPanel->ActiveSelf());
  e.Platform().Network().SetOverride(true);
  // The notice may stay for up to about a second after the network returns, hence the wait of
  // slightly more than one.
  e.RunFor(1.05);
  EXPECT_FALSE(menu.NoNerworkPanel->ActiveSelf());
}

// The ratio is width over height, and the test is no plain threshold: 1080 by 2160 gives 0.5 and
// counts, while the taller 1080 by 2340, about 0.46, does not.
TEST(TallScreenTest, BarsOnlyAtTheListedRatios) {
  EXPECT_TRUE(IsTallScreen(1080.0f / 2160.0f));
  EXPECT_FALSE(IsTallScreen(1080.0f / 2340.0f));
  EXPECT_FALSE(IsTallScreen(1080.0f / 1920.0f));
}

}  // namespace
