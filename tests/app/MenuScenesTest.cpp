#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Bot.h"
#include "app/Scenes.h"
#include "app/scenes/MenuScenes.h"
#include "engine/Ads.h"
#include "engine/Audio.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "engine/Services.h"
#include "engine/Ui.h"
#include "level/BattleView.h"
#include "level/DataFiles.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "level/Rewards.h"
#include "level/SceneList.h"
#include "level/StarRating.h"
#include "menus/LevelButton.h"
#include "menus/LoadMenu.h"
#include "menus/MainMenu.h"
#include "menus/ScrollContent.h"
#include "progression/SaveKeys.h"
#include "tests/TestTemp.h"
#include "tests/app/GameTest.h"

namespace {

// The map's scroll moves in steps and stops at the first one that is not above the middle: at
// the rates of the anchors below, one frame's step is less than this many pixels.
constexpr float kScrollStep = 200;

// Online; the game's scenes bring the mixers the menu's sliders move.
class MenuScenesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Platform().Network().SetOverride(true);
  }

  engine::Vec2 At(const std::string& path) {
    engine::GameObject* o = engine.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? engine::Vec2{o->Position().x, o->Position().y} : engine::Vec2{};
  }
  void Tap(engine::Vec2 at) {
    engine.Events().PointerDown(at, 0, true);
    engine.Events().PointerUp(at, 0, true);
    engine.RunFrames(2);
  }
  void Tap(const std::string& path) { Tap(At(path)); }
};

TEST_F(MenuScenesTest, TheStartAndTheMenuComeBeforeTheBattlesInTheSceneList) {
  EXPECT_EQ(engine.SceneIndex(SceneList::kStartName), 0);
  EXPECT_EQ(engine.SceneIndex(SceneList::kMenuName), SceneList::kMenu);
  EXPECT_EQ(engine.SceneIndex("Forest"), 2);
  EXPECT_EQ(engine.SceneIndex("Marsh"), 9);
}

// The build writes the data folder from the shipped tables; an offline first start of the menu
// copies both files into the save, and a later start leaves the copy alone.
TEST_F(MenuScenesTest, TheBuiltDataFilesDescribeTheShippedTablesAndTheMenuCopiesThemOnce) {
  engine.Platform().SetDataFolder(DataDir());
  engine.Platform().Network().SetOverride(false);
  engine::TextFile levels = engine.Platform().ReadDataText(DataFiles::kLevelData);
  engine::TextFile types = engine.Platform().ReadDataText(DataFiles::kTypeData);
  ASSERT_TRUE(levels.ok && types.ok) << "run the build: it writes " << DataDir();
  const GameData& shipped = LevelLibrary::Instance->data;
  EXPECT_EQ(nlohmann::json::parse(levels.text), DataFiles::DescribeLevels(shipped));
  EXPECT_EQ(nlohmann::json::parse(types.text), DataFiles::DescribeEnemyTypes(shipped));

  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  engine.RunFrames(1);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::LevelData), levels.text);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::TypeData), types.text);
  engine.Prefs().SetString(SaveKeys::TypeData, "kept");
  ScopedTempDir temp("hexfray-no-data");
  engine.Platform().SetDataFolder(temp / "missing");
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  engine.RunFrames(1);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::LevelData), levels.text);
  EXPECT_EQ(engine.Prefs().GetString(SaveKeys::TypeData), "kept");
}

TEST_F(MenuScenesTest, TheBarFillsForTwoSecondsOverTheMenuThenTheAppOpenAdvertShows) {
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kStartName));
  engine.RunFrames(2);
  EXPECT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  auto bars = engine.FindObjectsOfType<ImageFillController>(true);
  ASSERT_EQ(bars.size(), 1u);
  ImageFillController& bar = *bars[0];
  engine.RunFor(0.97);
  EXPECT_NEAR(bar.fillSlider->Value(), 0.5f, 0.02f);
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::AppOpen), 0);
  engine.RunFor(1.05);
  EXPECT_FALSE(bar.isFilling);
  EXPECT_FALSE(bar.gameObject().ActiveSelf());
  EXPECT_EQ(engine.Platform().Ads().ShownCount(engine::AdvertKind::AppOpen), 1);

  engine.Platform().Ads().Tap();
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kStartName));
  engine.RunFrames(2);
  EXPECT_EQ(engine.FindObjectsOfType<ImageFillController>(true).size(), 1u)
      << "a second visit fills the same bar";
  EXPECT_TRUE(bar.isFilling);
}

TEST_F(MenuScenesTest, TheMapHoldsEveryLevelAndScrollsToTheNextOne) {
  engine.Prefs().SetInt(SaveKeys::PlayCount, 5);
  engine.Prefs().SetInt(SaveKeys::LastLevel, 60);
  engine.Prefs().SetInt(SaveKeys::LoadFromGame, 1);
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  EXPECT_EQ(engine.FindObjectsOfType<LevelButton>().size(), static_cast<size_t>(Levels::kLast));
  engine.RunFor(6);
  MainMenu& menu = *MainMenu::Instance;
  EXPECT_TRUE(menu.ReachedAnchor);
  ASSERT_NE(menu.LastLevelButton, nullptr);
  EXPECT_EQ(menu.LastLevelButton->Data.Index, 61);
  // The scroll stops at its first step that is not above the middle; at this rate a frame's
  // step is up to 180 px.
  EXPECT_NEAR(menu.LastLevelButton->gameObject().Position().y, menu.MiddlePoint->Position().y,
              kScrollStep);
  EXPECT_GT(menu.MapScrollBar->Value(), 0.3f);
  EXPECT_FALSE(menu.NoNerworkPanel->ActiveSelf()) << "online, the offline notice stays away";

  // Only the environments near the view name their pictures, so the window composes only them
  // before it shows the menu; the far end of the map names its own once scrolled to.
  auto sprite = [&](const char* land) {
    return engine.Find("Canvas/Map/Content/" + std::string(land))
        ->GetComponent<engine::Image>()
        ->sprite;
  };
  EXPECT_EQ(sprite("Land116"), "");
  menu.MapScrollBar->SetValue(1);
  engine.RunFrames(2);
  EXPECT_EQ(sprite("Land116"), "bg." + LevelLibrary::Instance->data.levels.Find(116)->Map);
}

// A control drawn under another can never be pressed: each of the home page's answers a press
// at its own centre.
TEST_F(MenuScenesTest, EveryHomePageControlTakesAPressAtItsCentre) {
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  engine.RunFrames(2);
  engine::GameObject* home = engine.Find("Canvas/HomePage");
  ASSERT_NE(home, nullptr);
  size_t checked = 0;
  for (engine::Button* button : home->GetComponentsInChildren<engine::Button>()) {
    engine::GameObject& control = button->gameObject();
    engine::Vec3 at = control.Position();
    std::vector<engine::GameObject*> hit = engine.Events().RaycastAll({at.x, at.y});
    ASSERT_FALSE(hit.empty()) << control.name;
    bool own = hit.front() == &control || hit.front()->IsDescendantOf(&control);
    EXPECT_TRUE(own) << control.name << " lies under " << hit.front()->name;
    ++checked;
  }
  EXPECT_GE(checked, 10u);
}

// A page has no process to end: where the game cannot be left from inside, the home page shows
// no Exit (its Yes would only stop the page), Free coins takes the row's middle, and Escape
// leaves the home page as it is instead of asking to leave or hiding it.
TEST_F(MenuScenesTest, WhereTheGameCannotBeLeftTheHomePageOffersNoWayOut) {
  for (bool canQuit : {true, false}) {
    SCOPED_TRACE(canQuit ? "can quit" : "cannot quit");
    engine.Platform().App().SetCanQuit(canQuit);
    ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    engine.RunFrames(2);
    EXPECT_EQ(engine.Find("Canvas/HomePage/Exit") != nullptr, canQuit);
    EXPECT_EQ(At("Canvas/HomePage/FreeCoins").x == At("Canvas/HomePage/Play").x, !canQuit);
    engine.Events().KeyDown("Escape");
    engine.Events().KeyUp("Escape");
    engine.RunFrames(2);
    EXPECT_EQ(engine.FindIncludingInactive("ExitPanel")->ActiveSelf(), canQuit);
    EXPECT_TRUE(engine.FindIncludingInactive("HomePage")->ActiveSelf());
    EXPECT_FALSE(engine.QuitRequested());
  }
}

// Back from a battle the map stops at the next level; its button opens the panel, whose words
// agree with its counts and whose key and bomb pictures show only with their objectives.
TEST_F(MenuScenesTest, TheLevelPanelsWordsAgreeWithItsCounts) {
  struct Case {
    int level;
    const char* enemies;
    const char* count;
    bool key, bomb;
  };
  const Case cases[] = {
      {1, "Kill  1  Enemy", "1", false, false},
      {10, "Defeat  1  Boss", "1", false, false},
      {20, "Defeat  2  Bosses", "2", false, false},
      {22, "Kill  3  Enemies", "3", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    engine.Prefs().SetInt(SaveKeys::PlayCount, 5);
    engine.Prefs().SetInt(SaveKeys::LastLevel, c.level - 1);
    engine.Prefs().SetInt(SaveKeys::LoadFromGame, 1);
    ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    engine.RunFor(3);
    Tap("Canvas/Map/Content/Level" + std::to_string(c.level));
    auto text = [&](const char* path) {
      return engine.Find(std::string("Canvas/LevelInfo/") + path)
          ->GetComponent<engine::Text>()
          ->text;
    };
    ASSERT_TRUE(engine.Find("Canvas/LevelInfo"));
    EXPECT_EQ(text("EnemyMission"), c.enemies);
    EXPECT_EQ(text("EnemyMark/Badge/EnemyText"), c.count);
    EXPECT_EQ(engine.Find("Canvas/LevelInfo/KeyMark") != nullptr, c.key);
    EXPECT_EQ(engine.Find("Canvas/LevelInfo/BombMark") != nullptr, c.bomb);
    if (c.key) {
      EXPECT_EQ(text("KeyMark/Badge/KeyText"), "3");
    }
  }
}

// The panel stacks what a level shows without gaps or overlaps: the objectives it has, then its
// enemies and star conditions, all on the plate and clear of its controls, each objective's line
// beside its picture.
TEST_F(MenuScenesTest, TheLevelPanelStacksItsPartsApartWhateverTheLevelShows) {
  // The vertical extent of an object's shown pictures and texts, its own and its children's.
  struct Span {
    float bottom = 1e9f, top = -1e9f;
  };
  auto span = [](engine::GameObject& o) {
    Span s;
    for (auto* g : o.GetComponentsInChildren<engine::Graphic>()) {
      if (dynamic_cast<engine::HitArea*>(g)) continue;  // a touch area is not drawn
      const float y = g->gameObject().Position().y;
      s.bottom = std::min(s.bottom, y - g->size.y * g->pivot.y);
      s.top = std::max(s.top, y + g->size.y * (1 - g->pivot.y));
    }
    return s;
  };
  const char* parts[] = {"LevelText",
                         "EnemyMark",
                         "KeyMark",
                         "BombMark",
                         "Details/EnemiesTitle",
                         "Details/Enemy1",
                         "Details/Enemy2",
                         "Details/Enemy3",
                         "Details/StarsPart/StarsTitle",
                         "Details/StarsPart/StarLine3",
                         "Details/StarsPart/StarLine2",
                         "Details/StarsPart/StarLine1",
                         "Play"};
  std::set<float> secondRows;
  // One enemy and no objective; bombs only; keys only; three enemies, keys and bombs.
  for (int level : {2, 12, 13, 22}) {
    SCOPED_TRACE(level);
    engine.Prefs().SetInt(SaveKeys::PlayCount, 5);
    engine.Prefs().SetInt(SaveKeys::LastLevel, level - 1);
    engine.Prefs().SetInt(SaveKeys::LoadFromGame, 1);
    ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
    engine.RunFor(3);
    Tap("Canvas/Map/Content/Level" + std::to_string(level));
    engine::GameObject* panel = engine.Find("Canvas/LevelInfo");
    ASSERT_TRUE(panel);
    const Span plate = span(*panel->FindChild("Plate"));
    std::vector<Span> shown;
    for (const char* part : parts) {
      engine::GameObject* o = engine.Find(std::string("Canvas/LevelInfo/") + part);
      if (!o) continue;
      shown.push_back(span(*o));
      EXPECT_GE(shown.back().bottom, plate.bottom) << part;
      EXPECT_LE(shown.back().top, plate.top) << part;
      if (shown.size() > 1) {
        EXPECT_LE(shown.back().top, shown[shown.size() - 2].bottom) << part;
      }
    }
    std::vector<float> rows;
    float lowestObjective = plate.top;
    for (const char* objective : {"Enemy", "Key", "Bomb"}) {
      engine::GameObject* mark = panel->FindChild(std::string(objective) + "Mark");
      if (!mark || !mark->ActiveSelf()) continue;
      rows.push_back(mark->Position().y);
      lowestObjective = std::min(lowestObjective, span(*mark).bottom);
      EXPECT_EQ(panel->FindChild(std::string(objective) + "Mission")->Position().y, rows.back())
          << objective;
    }
    // Keys or bombs, whichever comes second takes the second row; the enemies and stars stand
    // as far from the objectives above them as from the controls below.
    if (rows.size() > 1) secondRows.insert(rows[1]);
    const Span details = span(*panel->FindChild("Details"));
    EXPECT_NEAR(lowestObjective - details.top, details.bottom - span(*panel->FindChild("Play")).top,
                1);
  }
  EXPECT_EQ(secondRows.size(), 1u);
}

TEST_F(MenuScenesTest, AVolumeMovedOnTheMenuIsStoredAndStartsTheNextScenes) {
  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  engine.RunFrames(1);
  MainMenu::Instance->MusicSlider->SetValue(-20);
  MainMenu::Instance->SFXSlider->SetValue(-35.5f);
  EXPECT_EQ(engine.Prefs().GetFloat(SaveKeys::Master), -20);
  EXPECT_EQ(engine.Prefs().GetFloat(SaveKeys::SFX), -35.5f);
  float db = 0;
  ASSERT_TRUE(engine.Audio().FindMixer("Master")->GetFloat("MasterVol", db));
  EXPECT_EQ(db, -20);

  ASSERT_TRUE(engine.LoadSceneNow(SceneList::kMenuName));
  engine.RunFrames(1);
  EXPECT_EQ(MainMenu::Instance->MusicSlider->Value(), -20);
  EXPECT_EQ(MainMenu::Instance->SFXSlider->Value(), -35.5f);

  // The battle's own sliders store what they are moved to in the same keys.
  std::string error;
  ASSERT_TRUE(StartLevel(engine, 1, false, true, error)) << error;
  engine.RunFrames(1);
  auto* music = engine.FindIncludingInactive("MusicSlider")->GetComponent<engine::Slider>();
  EXPECT_EQ(music->Value(), -20);
  music->SetValue(-60);
  EXPECT_EQ(engine.Prefs().GetFloat(SaveKeys::Master), -60);
  ASSERT_TRUE(engine.Audio().FindMixer("Master")->GetFloat("MasterVol", db));
  EXPECT_EQ(db, -60);
}

// The map as a finger plays it, with 100 levels won: the menu from the start scene, the map from
// the home page, its buttons and its scroll bar pressed and dragged where they are drawn.
class MapRouteTest : public MenuScenesTest {
 protected:
  void SetUp() override {
    MenuScenesTest::SetUp();
    if (HasFatalFailure()) return;
    engine.Prefs().SetInt(SaveKeys::PlayCount, 5);
    engine.Prefs().SetInt(SaveKeys::LastLevel, 100);
    ASSERT_TRUE(engine.LoadSceneNow(SceneList::kStartName));
    engine.RunFor(2.5);
    Tap(engine::Vec2{540, 300});  // the start's advert
    ASSERT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  }

  // A finger's pace: one sample a frame, 10 px apart, so what it drags follows it under it.
  void Press(engine::Vec2 at) {
    engine.Events().PointerDown(at, 0, true);
    engine.RunFrames(1);
  }
  void SlideAndLift(engine::Vec2 from, engine::Vec2 to) {
    for (engine::Vec2 p : engine::SwipeSteps(from, to)) {
      engine.Events().PointerMove(p, 0, true);
      engine.RunFrames(1);
    }
    engine.Events().PointerUp(to, 0, true);
    engine.RunFrames(1);
  }
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    Press(from);
    SlideAndLift(from, to);
  }
  // Game seconds until the map stops at its anchor, frame by frame, up to `limit`.
  double SecondsToAnchor(double limit) {
    const double start = engine.GameClock().Time();
    while (!Menu().ReachedAnchor && engine.GameClock().Time() - start < limit)
      engine.RunFrames(1);
    return engine.GameClock().Time() - start;
  }
  MainMenu& Menu() { return *MainMenu::Instance; }
  float Bar() { return Menu().MapScrollBar->Value(); }
  float AnchorOffset() {
    return Menu().LastLevelButton->gameObject().Position().y - Menu().MiddlePoint->Position().y;
  }

  // The rate of level 101, 101 / 60 of the remaining way a second, brings it to the middle in
  // 1.2 s; the rate of the level played last (1 / 60) took about two minutes.
  static constexpr double kArrival = 1.5;
};

TEST_F(MapRouteTest, AfterAReplayOfLevelOneTheMapScrollsToLevel101AtItsOwnRate) {
  Tap("Canvas/HomePage/Play");
  EXPECT_LT(SecondsToAnchor(10), kArrival);
  ASSERT_EQ(Menu().LastLevelButton->Data.Index, 101);
  EXPECT_NEAR(AnchorOffset(), 0, kScrollStep);

  // Down to level 1 by the scroll bar; a drag that starts on its button only moves the map.
  Drag({1050, 1500}, {1050, 200});
  ASSERT_EQ(Bar(), 0);
  const engine::Vec2 one = At("Canvas/Map/Content/Level1");
  Drag(one, one - engine::Vec2{0, 150});
  EXPECT_GT(Bar(), 0) << "the map follows the finger";
  EXPECT_FALSE(engine.Find("Canvas/LevelInfo")) << "a press that became a drag opens nothing";
  Tap("Canvas/Map/Content/Level1");
  ASSERT_TRUE(engine.Find("Canvas/LevelInfo"));
  Tap("Canvas/LevelInfo/Play");
  ASSERT_EQ(engine.ActiveSceneName(), "Forest");
  EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::LastPlay), 1);
  engine.RunFor(2);

  Tap("Canvas/PauseButton");
  Tap("Canvas/PausePanel/Map");
  ASSERT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
  EXPECT_LT(SecondsToAnchor(200), kArrival);
  EXPECT_NEAR(AnchorOffset(), 0, kScrollStep);
}

TEST_F(MapRouteTest, EveryOpeningScrollsAndAFingerTakesTheMapAtOnce) {
  Tap("Canvas/HomePage/Play");
  EXPECT_LT(SecondsToAnchor(10), kArrival);
  Tap("Canvas/Home");
  Tap("Canvas/HomePage/Play");
  engine.RunFor(0.3);
  ASSERT_FALSE(Menu().ReachedAnchor) << "the second opening scrolls from the bottom again";
  EXPECT_GT(Bar(), 0);

  // A finger 300 px down the screen pulls the map 300 px down with it from its first move on.
  Press({540, 1300});
  const float before = Bar();
  SlideAndLift({540, 1300}, {540, 1000});
  const float travel = -engine.Find("Canvas/Map")->GetComponent<ScrollContent>()->travel.y;
  const float dragged = Bar();
  EXPECT_NEAR(dragged, before + 300 / travel, 1e-4f);
  engine.RunFor(2);
  EXPECT_TRUE(Menu().ReachedAnchor);
  EXPECT_EQ(Bar(), dragged) << "the scroll gave way and left the map where the finger did";
}

// What the level panel promises is what the battle shows and pays: each level chosen on the map
// names its enemies with the colours they resist and the moves each rating allows; in the battle
// the rating drops on the very move that reaches the panel's number, and the win pays the stars
// shown last. Short chains make some battles long enough to pass both limits.
TEST_F(MapRouteTest, TheBattlesRatingDropsWhereTheLevelPanelSaysAndTheWinPaysTheStarsShown) {
  struct Battle {
    int level;
    // As the panel lists them, for a battle chosen on the map; none for a replay from the win
    // panel, whose limits are the rules' own (Next level leads to the map).
    std::vector<std::string> enemies;
    size_t chain;     // the longest chain the bot draws
    const char* way;  // the win panel's control taken after it
  };
  const Battle battles[] = {
      {2, {"Soldier resists purple"}, 3, "MapButton"},
      {3, {"Mage resists yellow"}, SIZE_MAX, "ReplayButton"},
      {3, {}, 3, "NextButton"},
      {4, {"Soldier resists purple", "Mage resists yellow"}, SIZE_MAX, "MapButton"},
      {5, {"Dragon resists green"}, 3, "MapButton"},
      {7, {"Soldier resists purple", "Mage resists yellow"}, 5, "MapButton"},
  };
  std::set<int> wonWith;
  std::map<int, int> best;  // stars by level: a replay never lowers them
  Tap("Canvas/HomePage/Play");
  for (const Battle& c : battles) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " then " << c.way);
    int three = 0, two = 0;
    if (c.enemies.empty()) {
      const LevelData& level = LevelLibrary::Instance->data.levels.levels[c.level - 1];
      three = Rewards::StarMoveLimit(3, level.MaxTurns);
      two = Rewards::StarMoveLimit(2, level.MaxTurns);
    } else {
      SecondsToAnchor(10);
      Drag({1050, 1500}, {1050, 200});  // down to the first levels
      Tap("Canvas/Map/Content/Level" + std::to_string(c.level));
      ASSERT_TRUE(engine.Find("Canvas/LevelInfo"));
      auto text = [&](const std::string& path) {
        engine::GameObject* o = engine.Find("Canvas/LevelInfo/" + path);
        return o ? o->GetComponent<engine::Text>()->text : std::string("(hidden)");
      };
      std::vector<std::string> enemies;
      for (int i = 1; engine.Find("Canvas/LevelInfo/Details/Enemy" + std::to_string(i)); ++i) {
        const std::string line = "Details/Enemy" + std::to_string(i) + "/";
        enemies.push_back(text(line + "Kind") + " " + text(line + "Resists"));
      }
      EXPECT_EQ(enemies, c.enemies);
      ASSERT_EQ(std::sscanf(text("Details/StarsPart/StarLine3/Text").c_str(),
                            "3 stars: win in fewer than %d moves", &three),
                1);
      ASSERT_EQ(std::sscanf(text("Details/StarsPart/StarLine2/Text").c_str(),
                            "2 stars: win in fewer than %d moves", &two),
                1);
      EXPECT_EQ(text("Details/StarsPart/StarLine1/Text"), "1 star: any win");
      Tap("Canvas/LevelInfo/Play");
    }
    engine.RunFor(6);  // past the launch's advert wait, when there is one
    const GameManager* gm = BattleView::Running();
    ASSERT_TRUE(gm);
    ASSERT_EQ(engine.Prefs().GetInt(SaveKeys::LevelNumber), c.level);
    auto* rating = engine.FindIncludingInactive("StarRating")->GetComponent<StarRating>();
    Bot::Player bot(engine);
    bot.LimitChains(c.chain);
    int lastShown = 0;
    while (!bot.Done() && engine.GameClock().Time() < 900) {
      bot.BeforeFrame();
      engine.RunFrames(1);
      const int moves = BattleView::Read(*gm).doneTurns;
      const int promised = moves < three ? 3 : moves < two ? 2 : 1;
      ASSERT_EQ(rating->Shown(), promised) << "after " << moves << " moves";
      lastShown = rating->Shown();
    }
    const Bot::Result played = bot.Outcome();
    ASSERT_TRUE(played.won);
    EXPECT_EQ(played.stars, lastShown);
    wonWith.insert(played.stars);
    best[c.level] = std::max(best[c.level], lastShown);
    EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::LevelStars(c.level)), best[c.level]);
    engine.RunFor(2);
    if (engine.Platform().Ads().IsShowing()) Tap(engine::Vec2{540, 300});  // the win's advert
    Tap(std::string("Canvas/WinPanel/") + c.way);
    engine.RunFor(1);
    if (std::string_view(c.way) != "ReplayButton") {
      ASSERT_EQ(engine.ActiveSceneName(), SceneList::kMenuName);
    }
  }
  EXPECT_EQ(wonWith, (std::set<int>{1, 2, 3})) << "every rating was shown to the end of a win";
}

}  // namespace
