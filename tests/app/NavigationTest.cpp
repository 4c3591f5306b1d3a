#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Harness.h"
#include "app/Scenes.h"
#include "board/GameManager.h"
#include "combat/NpcControl.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "frontend/Window.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "level/SceneList.h"
#include "level/TouranmentManager.h"
#include "menus/MainMenu.h"
#include "progression/SaveKeys.h"
#include "tests/TestTemp.h"
#include "tests/app/GameTest.h"

namespace {

// A battle of the game's own scenes and levels, started as the map starts it.
class NavigationTest : public GameTest {
 protected:
  GameManager& Battle(int level, bool online, bool tournament = false) {
    // Set before the level starts, so the battle runs with the chosen network state from its first
    // frame.
    engine.Platform().Network().SetOverride(online);
    std::string error;
    EXPECT_TRUE(StartLevel(engine, level, tournament, true, error)) << error;
    engine.RunFrames(1);
    return *GameManager::Instance;
  }
  engine::PlayerPrefs& Prefs() { return engine.Prefs(); }
};

TEST_F(NavigationTest, PauseFreezesTheClockAndAnyPressAwayFromOneRestoresIt) {
  GameManager& gm = Battle(3, true);
  gm.SwitchPause();
  EXPECT_EQ(engine.GameClock().TimeScale(), 0);
  EXPECT_TRUE(gm.IsPause);
  double frozen = engine.GameClock().Time();
  // Two seconds of frames are still run, but at a time scale of 0 the game clock must not move.
  engine.RunFor(2);
  EXPECT_EQ(engine.GameClock().Time(), frozen);
  gm.SwitchPause();
  EXPECT_EQ(engine.GameClock().TimeScale(), 1);
  EXPECT_FALSE(gm.IsPaused);
  // Pausing happens only from normal speed: at 0.5 the press sets the scale to 1 and not to 0.
  engine.GameClock().SetTimeScale(0.5f);
  gm.SwitchPause();
  EXPECT_EQ(engine.GameClock().TimeScale(), 1);

  // The pause button opens the panel with the pause and closes it with the second press.
  auto* button = engine.FindIncludingInactive("PauseButton")->GetComponent<engine::Button>();
  gm.PauseButton->SetActive(true);
  button->Click();
  EXPECT_EQ(engine.GameClock().TimeScale(), 0);
  EXPECT_TRUE(engine.FindIncludingInactive("PausePanel")->ActiveSelf());
  button->Click();
  EXPECT_EQ(engine.GameClock().TimeScale(), 1);
  EXPECT_FALSE(engine.FindIncludingInactive("PausePanel")->ActiveSelf());
}

// Pressed through the screen, as a finger does, while the board under the panel is locked (the
// lock covers the board and must stay below every panel).
TEST_F(NavigationTest, ThePausePanelsControlsAnswerWhileTheBoardIsLocked) {
  struct Case {
    const char* control;
    const char* scene;
    int morePlays;  // a replay starts the level again
  };
  const Case cases[] = {
      {"Resume", "Marsh", 0}, {"Replay", "Marsh", 1}, {"Map", SceneList::kMenuName.data(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    GameManager& gm = Battle(7, true);
    const int plays = Prefs().GetInt(SaveKeys::PlayCount);
    engine.RunFor(1);
    ASSERT_TRUE(gm.DisablePuzzle->ActiveInHierarchy()) << "the board is locked at first";
    std::ostringstream out, err;
    Harness harness(engine, out, err);
    ASSERT_TRUE(harness.RunLine("tap Canvas/PauseButton", 1)) << err.str();
    ASSERT_EQ(engine.GameClock().TimeScale(), 0);
    ASSERT_TRUE(harness.RunLine(std::string("tap Canvas/PausePanel/") + c.control, 2)) << err.str();
    engine.RunFrames(1);
    EXPECT_EQ(engine.ActiveSceneName(), c.scene);
    EXPECT_EQ(engine.GameClock().TimeScale(), 1);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::PlayCount), plays + c.morePlays);
    if (engine::GameObject* panel = engine.FindIncludingInactive("PausePanel")) {
      EXPECT_FALSE(panel->ActiveSelf());
    }
  }
}

// A finger at the control's centre reaches it first.
bool TakesPresses(engine::Engine& e, const engine::GameObject& control) {
  const engine::Vec3 at = control.Position();
  const std::vector<engine::GameObject*> hit = e.Events().RaycastAll({at.x, at.y});
  return !hit.empty() && (hit.front() == &control || hit.front()->IsDescendantOf(&control));
}

// The buttons and sliders open on a panel.
std::vector<const engine::GameObject*> Controls(const engine::GameObject& panel) {
  std::vector<const engine::GameObject*> controls;
  for (const auto* b : panel.GetComponentsInChildren<engine::Button>())
    controls.push_back(&b->gameObject());
  for (const auto* s : panel.GetComponentsInChildren<engine::Slider>())
    controls.push_back(&s->gameObject());
  return controls;
}

// The pause button opens its panel over whatever the battle shows by itself: a lesson panel (with
// or without its blocker), level 1's step over its blocker, the win panel. Reached as a player
// reaches them; while paused only the pause panel's controls take presses and the battle's time
// stands still, and after Resume the panel beneath takes them again.
TEST_F(NavigationTest, ThePausePanelOpensOverEveryPanelAndLeavesItPressableAfterResume) {
  struct Case {
    const char* beneath;
    int level;  // opened from the map; 1: the first launch's Play
    bool win;   // the battle is won first
  };
  const Case cases[] = {{"MageTut", 3, false},
                        {"KeyTutPanel", 8, false},
                        {"IntractiveTutPanel/Tut01", 1, false},
                        {"WinPanel", 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beneath);
    engine.Platform().Network().SetOverride(true);
    std::ostringstream out, err;
    Harness harness(engine, out, err);
    int line = 0;
    auto run = [&](const std::string& text) {
      ASSERT_TRUE(harness.RunLine(text, ++line)) << text << ": " << err.str();
    };
    run("pref PlayCount int " + std::string(c.level == 1 ? "0" : "2"));
    run("pref LastLevel int " + std::to_string(c.level - 1));
    run("pref AdsOff int 1");  // no advert after the win
    for (const char* text : {"scene Start", "wait 2.5", "tap 540,300", "tap Canvas/HomePage/Play"})
      run(text);
    if (c.level > 1) {
      run("wait 3");
      run("tap Canvas/Map/Content/Level" + std::to_string(c.level));
      run("tap Canvas/LevelInfo/Play");
    }
    run("wait 4");
    ASSERT_TRUE(GameManager::Instance);
    if (c.win) {
      for (const auto& enemy : GameManager::Instance->Enemies)
        enemy->Health = 0;
      run("wait 5");
    }
    engine::GameObject* beneath = engine.FindIncludingInactive(c.beneath);
    engine::GameObject* pausePanel = engine.FindIncludingInactive("PausePanel");
    ASSERT_TRUE(beneath && beneath->ActiveInHierarchy());
    for (const engine::GameObject* control : Controls(*beneath))
      EXPECT_TRUE(TakesPresses(engine, *control)) << "before the pause: " << control->name;

    run("tap Canvas/PauseButton");
    ASSERT_EQ(engine.GameClock().TimeScale(), 0);
    ASSERT_TRUE(pausePanel->ActiveInHierarchy());
    const double paused = engine.GameClock().Time();
    for (const engine::GameObject* control : Controls(*pausePanel))
      EXPECT_TRUE(TakesPresses(engine, *control)) << "paused: " << control->name;
    for (const engine::GameObject* control : Controls(*beneath))
      EXPECT_FALSE(TakesPresses(engine, *control)) << "paused, beneath: " << control->name;
    EXPECT_FALSE(TakesPresses(engine, *engine.FindIncludingInactive("HintButton")));
    run("wait 3");
    EXPECT_EQ(engine.GameClock().Time(), paused) << "the battle's time stood still";

    run("tap Canvas/PausePanel/Resume");
    EXPECT_EQ(engine.GameClock().TimeScale(), 1);
    EXPECT_FALSE(pausePanel->ActiveInHierarchy());
    EXPECT_TRUE(beneath->ActiveInHierarchy());
    for (const engine::GameObject* control : Controls(*beneath))
      EXPECT_TRUE(TakesPresses(engine, *control)) << "resumed: " << control->name;
  }
}

#ifdef HEXFRAY_HAS_FRONTEND
// A picture asked for after a script that paused the battle by its button comes after its steps,
// the battle standing still meanwhile (it waited for the paused clock for ever).
TEST_F(NavigationTest, APictureOfABattlePausedByItsButtonIsTakenAfterItsSteps) {
  engine.Platform().Network().SetOverride(true);
  std::ostringstream out, err;
  Harness harness(engine, out, err);
  int line = 0;
  for (const char* text :
       {"pref PlayCount int 2", "pref LastLevel int 19", "scene Start", "wait 2.5", "tap 540,300",
        "tap Canvas/HomePage/Play", "wait 3", "tap Canvas/Map/Content/Level20",
        "tap Canvas/LevelInfo/Play", "wait 3", "tap Canvas/PauseButton"})
    ASSERT_TRUE(harness.RunLine(text, ++line)) << text << ": " << err.str();
  ASSERT_EQ(engine.GameClock().TimeScale(), 0);
  const double paused = engine.GameClock().Time();
  ScopedTempDir temp("hexfray-paused-picture");
  frontend::WindowOptions picture;
  picture.screenshotPath = (temp / "paused.png").string();
  picture.screenshotAt = engine.GameClock().UnscaledTime() + 0.5;
  int steps = 0;
  picture.beforeFrame = [&steps](engine::Engine&) { return ++steps <= 120; };
  ASSERT_EQ(frontend::RunHeadlessScreenshot(engine, picture, err), 0) << err.str();
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(engine.GameClock().Time(), paused);
  EXPECT_TRUE(std::filesystem::exists(*picture.screenshotPath));
}
#endif

TEST_F(NavigationTest, NextLevelGoesToTheMenuAtOnceOnlineAndTenSecondsLaterOffline) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    GameManager& gm = Battle(3, online);
    gm.NextLevel();
    if (!online) {
      engine.RunFor(9.9);
      EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 3);
      EXPECT_EQ(engine.ActiveSceneName(), "Forest");
      engine.RunFor(0.2);
    } else {
      engine.RunFrames(1);
    }
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 4) << "exactly one more";
    EXPECT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  }
}

TEST_F(NavigationTest, BackToTheMapOfflineDropsTheTournamentAtOnceAndLeavesTenSecondsLater) {
  GameManager& gm = Battle(3, false, true);
  gm.SetToMap();
  gm.LoadLevel(0);
  EXPECT_FALSE(TouranmentManager::instance) << "removed at once";
  engine.RunFor(9.9);
  EXPECT_EQ(engine.ActiveSceneName(), "Forest");
  engine.RunFor(0.2);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LoadFromGame), 1);
  // Through the start scene, which moves on at once, to the menu opened on the map.
  EXPECT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  ASSERT_TRUE(MainMenu::Instance);
  EXPECT_TRUE(MainMenu::Instance->AnchorSeted);
  EXPECT_FALSE(TouranmentManager::instance->IsTournament) << "the menu's own holder";
}

// The pause panel's Map keeps the battle paused until the battle is left: offline that is ten
// seconds later, under the loading cover, and neither the panel nor the pause button is there to
// let the battle go on meanwhile.
TEST_F(NavigationTest, ThePausePanelsMapKeepsTheBattlePausedUntilItLeaves) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    GameManager& gm = Battle(3, online);
    engine.RunFor(1);
    auto click = [&](const char* path) {
      engine.FindIncludingInactive(path)->GetComponent<engine::Button>()->Click();
    };
    click("PauseButton");
    ASSERT_EQ(engine.GameClock().TimeScale(), 0);
    click("PausePanel/Map");
    EXPECT_FALSE(engine.FindIncludingInactive("PausePanel")->ActiveSelf());
    if (!online) {
      const double frozen = engine.GameClock().Time();
      click("PauseButton");
      engine.FindIncludingInactive("PausePanel/Resume")->GetComponent<engine::Button>()->Click();
      engine.RunFor(9.9);
      EXPECT_EQ(engine.ActiveSceneName(), "Forest");
      EXPECT_EQ(engine.GameClock().TimeScale(), 0);
      EXPECT_EQ(engine.GameClock().Time(), frozen) << "the battle stood still";
      EXPECT_EQ(gm.CoinTimeOut, 10);
      EXPECT_TRUE(gm.LoadingPanel->ActiveSelf());
      engine.RunFor(0.2);
    }
    engine.RunFrames(2);  // the menu's build, then its start
    EXPECT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
    ASSERT_TRUE(MainMenu::Instance);
    EXPECT_TRUE(MainMenu::Instance->AnchorSeted) << "opened on the map";
    EXPECT_EQ(engine.GameClock().TimeScale(), 1);
  }
}

TEST_F(NavigationTest, ReplayStartsTheLevelAgainAndCountsThePlay) {
  GameManager& gm = Battle(3, false);
  // Read after the battle has started, because that start counts a play of its own; only the
  // replay may add to it.
  int plays = Prefs().GetInt(SaveKeys::PlayCount);
  gm.ReloadLevel();
  engine.RunFrames(2);
  EXPECT_EQ(engine.ActiveSceneName(), "Forest");
  EXPECT_NE(GameManager::Instance.Get(), nullptr);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::PlayCount), plays + 1);
}

// The end panels' controls take the ways on; online each leaves at once.
TEST_F(NavigationTest, TheEndPanelsControlsLeadOnToTheNextLevelAReplayOrTheMap) {
  struct Case {
    const char* panel;
    const char* control;
    bool tournament;
    const char* scene;
    int levelNumber;  // after level 3
    int loadFromGame;
    int morePlays;
  };
  const Case cases[] = {
      {"WinPanel", "NextButton", false, SceneList::kMenuName.data(), 4, 1, 0},
      {"WinPanel", "ReplayButton", false, "Forest", 3, 0, 1},
      {"WinPanel", "MapButton", false, SceneList::kMenuName.data(), 3, 1, 0},
      {"LosePanel", "ReplayButton", false, "Forest", 3, 0, 1},
      {"LosePanel", "MapButton", false, SceneList::kMenuName.data(), 3, 1, 0},
      {"LoseTournment", "MapButton", true, SceneList::kMenuName.data(), 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + "/" + c.control);
    Prefs().SetInt(SaveKeys::LoadFromGame, 0);
    Battle(3, true, c.tournament);
    int plays = Prefs().GetInt(SaveKeys::PlayCount);
    engine::GameObject* panel = engine.FindIncludingInactive(c.panel);
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    panel->FindChild(c.control)->GetComponent<engine::Button>()->Click();
    engine.RunFrames(2);
    EXPECT_EQ(engine.ActiveSceneName(), c.scene);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), c.levelNumber);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::LoadFromGame), c.loadFromGame);
    EXPECT_EQ(Prefs().GetInt(SaveKeys::PlayCount), plays + c.morePlays);
    if (c.tournament) {
      ASSERT_TRUE(TouranmentManager::instance);
      EXPECT_FALSE(TouranmentManager::instance->IsTournament);
    }
  }
}

// Offline the chosen way waits ten seconds on the panel; a second choice meanwhile is refused,
// or both would run (the next level's count and then the start scene).
TEST_F(NavigationTest, AnEndPanelTakesOneChoice) {
  GameManager& gm = Battle(3, false);
  gm.WinPanel->SetActive(true);
  gm.WinPanel->FindChild("NextButton")->GetComponent<engine::Button>()->Click();
  gm.WinPanel->FindChild("MapButton")->GetComponent<engine::Button>()->Click();
  engine.RunFrames(1);
  EXPECT_TRUE(TouranmentManager::instance) << "the way to the map drops the holder at once";
  engine.RunFor(10.2);
  EXPECT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LevelNumber), 4);
  EXPECT_EQ(Prefs().GetInt(SaveKeys::LoadFromGame), 1);
}

// Every visit of the menu brings its tournament holder and only the first one alive counts: a
// session of many visits by each way back (the next level after a win, the win panel's Map after
// a tournament, the pause panel's Map) keeps one, and the menu holds as many objects at every
// visit.
TEST_F(NavigationTest, ASessionOfManyMenuVisitsKeepsOneTournamentHolder) {
  engine.Platform().Network().SetOverride(true);
  Prefs().SetInt(SaveKeys::AdsOff, 1);
  Prefs().SetInt(SaveKeys::PlayCount, 2);
  Prefs().SetInt(SaveKeys::LastLevel, 20);  // past the lessons and the dialogs
  auto click = [&](const std::string& path) {
    engine::GameObject* o = engine.FindIncludingInactive(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->Click();
  };
  auto awaitBattle = [&] {
    for (int i = 0; i < 600 && !(GameManager::Instance && GameManager::Instance->IsInitialized);
         ++i)
      engine.RunFrames(1);
    ASSERT_TRUE(GameManager::Instance);
  };
  auto awaitMenu = [&] {
    for (int i = 0; i < 600 && !MainMenu::Instance; ++i)
      engine.RunFrames(1);
    engine.RunFrames(2);
    ASSERT_TRUE(MainMenu::Instance);
  };
  auto fromTheMap = [&] {
    click("Canvas/Map/Content/Level" + std::to_string(Prefs().GetInt(SaveKeys::LastLevel) + 1));
    click("Canvas/LevelInfo/Play");
    awaitBattle();
  };
  auto win = [&] {
    engine.RunFor(2);
    for (const auto& enemy : GameManager::Instance->Enemies)
      enemy->Health = 0;
    engine.RunFor(5);
    ASSERT_TRUE(GameManager::Instance->WinPanel->ActiveSelf());
  };
  struct Way {
    const char* name;
    std::function<void()> back;
  };
  const Way ways[] = {
      {"the next level after a win",
       [&] {
         fromTheMap();
         win();
         click("WinPanel/NextButton");
       }},
      {"the win panel's Map after a tournament",
       [&] {
         click("Home");
         click("Tournament");
         awaitBattle();
         win();
         click("WinPanel/MapButton");
       }},
      {"the pause panel's Map",
       [&] {
         fromTheMap();
         engine.RunFor(1);
         click("PauseButton");
         click("PausePanel/Map");
       }},
  };
  ASSERT_TRUE(engine.LoadSceneNow("Start"));
  awaitMenu();
  click("Canvas/HomePage/Play");
  size_t objects = 0;  // at the first visit
  for (int round = 0; round < 4; ++round) {
    for (const Way& way : ways) {
      SCOPED_TRACE(testing::Message() << way.name << ", round " << round);
      way.back();
      awaitMenu();
      std::vector<TouranmentManager*> holders = engine.FindObjectsOfType<TouranmentManager>(true);
      ASSERT_EQ(holders.size(), 1u);
      EXPECT_EQ(holders[0], TouranmentManager::instance.Get());
      if (!objects) objects = engine.AllObjects().size();
      EXPECT_EQ(engine.AllObjects().size(), objects);
    }
  }
}

}  // namespace
