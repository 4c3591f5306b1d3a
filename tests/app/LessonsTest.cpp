#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/Bot.h"
#include "app/Harness.h"
#include "app/Scenes.h"
#include "board/BoardRules.h"
#include "board/GameManager.h"
#include "board/Line.h"
#include "board/Tile.h"
#include "board/TileCode.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "level/GameData.h"
#include "level/LessonRules.h"
#include "level/LevelLibrary.h"
#include "progression/SaveKeys.h"
#include "tests/app/GameTest.h"
#include "tests/app/MapRoute.h"

namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::Not;

// Driven through the harness as a player's finger would drive it.
class LessonsTest : public GameTest {
 protected:
  void Run(const std::string& line) { ASSERT_TRUE(harness.RunLine(line, 1)) << err.str(); }
  GameManager& Start(int level) {
    Run("level " + std::to_string(level));
    engine.RunFrames(1);  // the level starts in its scene's first frame
    started = engine.GameClock().Time();
    return *GameManager::Instance;
  }
  // Steps frames until the lesson shows the step (its text, or its lit chain); false after 10 s.
  bool AwaitStep(GameManager& gm, int step) {
    const engine::Ref<engine::GameObject>* text[] = {nullptr,   &gm.Tut01, &gm.Tut02, &gm.Tut03,
                                                     &gm.Tut04, &gm.Tut05, &gm.Tut06};
    for (int i = 0; i < 600; ++i) {
      if (gm.TutNumber == step && (*text[step])->ActiveInHierarchy()) return true;
      engine.RunFrames(1);
    }
    return false;
  }
  // A player's first launch: the home page's Play opens level 1.
  GameManager& FirstPlay() {
    Run("scene Start");
    Run("frames 2");
    Run("wait 2.1");
    Run("tap HouseAdvert/Panel");
    Run("tap Canvas/HomePage/Play");
    Run("frames 2");
    started = engine.GameClock().Time();
    EXPECT_EQ(engine.Prefs().GetInt(SaveKeys::LevelNumber), 1);
    return *GameManager::Instance;
  }
  // Steps until `seconds` of game time have passed since `from`.
  void Until(double from, double seconds) {
    while (engine.GameClock().Time() < from + seconds - 1e-9)
      engine.RunFrames(1);
  }
  json Lesson() { return harness.Dump()["lesson"]; }
  std::set<std::string> Shown() { return Lesson()["shown"].get<std::set<std::string>>(); }
  json Lit() { return Lesson()["lit"]; }
  static json Cells(const std::vector<BoardRules::Cell>& cells) {
    json out = json::array();
    for (auto c : cells)
      out.push_back(std::to_string(c.x) + "," + std::to_string(c.y));
    return out;
  }
  // The harness lists lit tiles column by column, row by row.
  static json Sorted(json cells) {
    std::vector<std::string> v = cells.get<std::vector<std::string>>();
    std::sort(v.begin(), v.end());
    return v;
  }
  void Draw(const std::vector<BoardRules::Cell>& cells) {
    std::string line = "drag";
    for (auto c : cells)
      line += " tile:" + std::to_string(c.x) + "," + std::to_string(c.y);
    Run(line);
  }
  Tile* At(int c, int r) { return GameManager::Instance->lineList[c]->items[r].Get(); }

  std::ostringstream out, err;
  Harness harness{engine, out, err};
  double started = 0;
};

TEST_F(LessonsTest, LevelOnesSixStepsAppearAtTheirDelaysWithTheirTilesLit) {
  GameManager& gm = Start(1);
  Until(started, 2.5 - 2 * engine::kFixedStep);
  EXPECT_THAT(Shown(), Not(Contains("IntractiveTutPanel")));
  EXPECT_EQ(Lit(), "all");
  Until(started, 2.5);
  EXPECT_EQ(Shown(),
            (std::set<std::string>{"IntractiveTutPanel", "Tut01", "TutBackDisable", "Finger01"}));
  EXPECT_EQ(Lit(), Sorted(Cells(LessonRules::StepChain(1)->cells)));

  // After each move: the step's objects go at once, the next step comes after its delay.
  struct Step {
    int number;
    double delay;
    std::set<std::string> shown;
  };
  const Step steps[] = {
      {2, 1.75, {"IntractiveTutPanel", "Tut02", "TutBackDisable", "Finger02"}},
      {3, 2.0, {"IntractiveTutPanel", "Tut03"}},
      {5, 3.5, {"IntractiveTutPanel", "Tut05", "TutBackDisable", "Finger04"}},
      {6, 4.5, {"IntractiveTutPanel", "Tut06", "TutBackDisable"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.number);
    Draw(LessonRules::StepChain(step.number - 1)->cells);
    double moved = engine.GameClock().Time();
    EXPECT_EQ(gm.TutNumber, step.number);
    EXPECT_EQ(Shown(), (std::set<std::string>{"IntractiveTutPanel"}));
    if (step.number == 5) At(3, 4)->SetTileType(TileCode::Purple);  // would lengthen step 5
    Until(moved, step.delay - 2 * engine::kFixedStep);
    EXPECT_EQ(Shown(), (std::set<std::string>{"IntractiveTutPanel"}));
    Until(moved, step.delay);
    EXPECT_EQ(Shown(), step.shown);
    if (auto chain = LessonRules::StepChain(step.number)) {
      EXPECT_EQ(Lit(), Sorted(Cells(chain->cells)));
      for (auto c : chain->cells)
        EXPECT_EQ(At(c.x, c.y)->GetTileType(), chain->code);
    }
    if (step.number == 3) {
      // Nothing to draw: the step's control moves on to step 4 at once, without a move.
      EXPECT_EQ(Lit(), json::array());
      Run("tap Canvas/IntractiveTutPanel/Tut03/Control");
      EXPECT_EQ(gm.TutNumber, 4);
      EXPECT_EQ(Shown(), (std::set<std::string>{"IntractiveTutPanel", "Tut04", "TutBackDisable",
                                                "Finger03"}));
      EXPECT_EQ(Lit(), Sorted(Cells(LessonRules::StepChain(4)->cells)));
    }
    if (step.number == 5) {
      EXPECT_EQ(At(3, 4)->GetTileType(), TileCode::Green);
    }
    if (step.number == 6) {
      EXPECT_EQ(Lit(), json::array({"4,2"}));
      EXPECT_EQ(At(4, 2)->GetTileType(), TileCode::DirectionBomb);
    }
  }
  EXPECT_EQ(gm.DoneTurns, 4);
  EXPECT_FALSE(gm.GameFinished);
}

// The bot as a player of the lesson: it draws the lit chains, presses step 3's control and fires
// step 6's bomb, and the lesson ends with its objects gone.
TEST_F(LessonsTest, TheBotPlaysLevelOnesWholeLessonToItsEnd) {
  GameManager& gm = Start(1);
  // The bot draws in the pauses between the steps too: its own chains could fell the enemy.
  Run("set enemy:1.tempHealth 100000");
  Run("set enemy:1.Health 100000");
  Bot::Player bot(engine);
  bool sawBomb = false;
  while (engine.GameClock().Time() < started + 90 && !(sawBomb && !gm.Tut06->ActiveSelf())) {
    bot.BeforeFrame();
    engine.Step(engine::kFixedStep);
    sawBomb = sawBomb || gm.Tut06->ActiveSelf();
  }
  EXPECT_TRUE(sawBomb);
  EXPECT_FALSE(gm.Tut06->ActiveSelf());
  EXPECT_FALSE(gm.TutBackDisable->ActiveSelf());
  EXPECT_GE(gm.TutNumber, 6);
  EXPECT_EQ(Lit(), "all");
}

// A player who follows the lesson from the first launch, whatever the hero's strength (the
// strongest would fell the enemy with the first lesson chain): each step's lit chain is drawn
// when the step shows, step 3 is left by its control, and the lesson reaches its direction bomb
// with the enemy standing; the battle goes on to the win after it.
TEST_F(LessonsTest, ALessonFollowedStepByStepReachesItsBombWhateverTheHeroThenTheBattleIsWon) {
  struct Hero {
    const char* name;
    int powerLevel;
    const char* sword;  // bought and chosen, at its strongest
    float swordPower;
  };
  for (Hero hero :
       {Hero{"Hero", 0, "", 0}, Hero{"Female", 0, "", 0}, Hero{"Female", 10, "Sword5", 18}}) {
    SCOPED_TRACE(testing::Message()
                 << hero.name << " at power level " << hero.powerLevel << " " << hero.sword);
    auto& prefs = engine.Prefs();
    prefs.SetInt(SaveKeys::PlayCount, 0);
    prefs.SetString(SaveKeys::SelectedCharacter, hero.name);
    prefs.SetInt(SaveKeys::PowerLevel(hero.name), hero.powerLevel);
    prefs.SetString(SaveKeys::SelectedSword, hero.sword);
    if (*hero.sword) prefs.SetFloat(SaveKeys::SwordPower(hero.sword), hero.swordPower);
    GameManager& gm = FirstPlay();
    for (int step = 1; step < LessonRules::kLastStep; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      ASSERT_TRUE(AwaitStep(gm, step));
      if (auto chain = LessonRules::StepChain(step))
        Draw(chain->cells);
      else
        Run("tap Canvas/IntractiveTutPanel/Tut03/Control");
    }
    ASSERT_TRUE(AwaitStep(gm, LessonRules::kLastStep));
    const float kept = LessonRules::kEnemyKeepsFromLessonBlow * gm.npcControl->tempHealth;
    Until(engine.GameClock().Time(), 1.5);  // the blow of the last lesson chain has landed
    EXPECT_FLOAT_EQ(gm.npcControl->Health, kept);
    Run("tap tile:" + std::to_string(LessonRules::kLessonBomb.x) + "," +
        std::to_string(LessonRules::kLessonBomb.y));
    EXPECT_FALSE(gm.Tut06->ActiveSelf());
    Bot::Player bot(engine);
    while (engine.GameClock().Time() < started + 120 && !gm.GameFinished) {
      bot.BeforeFrame();
      engine.Step(engine::kFixedStep);
    }
    EXPECT_EQ(gm.DeadEnemies, 1);
    EXPECT_TRUE(gm.WinPanel->ActiveSelf());
  }
}

// Three yellow tiles along the bottom row (the columns top row last): a move the board allows.
constexpr const char* kBoardWithAChain =
    "board 0 4 3 2 4 3 / 0 3 2 4 3 2 / 0 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / "
    "2 4 3 2 4 3";

TEST_F(LessonsTest, AMoveDuringStepThreeBringsStepFourTwoSecondsLater) {
  GameManager& gm = Start(1);
  Until(started, 2.5);
  Draw(LessonRules::StepChain(1)->cells);
  Until(engine.GameClock().Time(), 1.75);
  Draw(LessonRules::StepChain(2)->cells);
  Until(engine.GameClock().Time(), 2.0);
  ASSERT_THAT(Shown(), Contains("Tut03"));
  Run(kBoardWithAChain);  // new kinds light the tiles again
  Run("drag tile:0,0 tile:1,0 tile:2,0");
  double moved = engine.GameClock().Time();
  EXPECT_EQ(gm.TutNumber, 4);
  EXPECT_THAT(Shown(), Not(Contains("Tut03")));
  Until(moved, 2.0 - 2 * engine::kFixedStep);
  EXPECT_THAT(Shown(), Not(Contains("Tut04")));
  Until(moved, 2.0);
  EXPECT_THAT(Shown(), Contains("Tut04"));
  EXPECT_EQ(Lit(), Sorted(Cells(LessonRules::StepChain(4)->cells)));
}

// Play is shut on level 1 before its first step and on a dialog level before the dialog's end:
// a step asked for then (by a script) shows nothing.
TEST_F(LessonsTest, ALessonStepNeverStartsBeforePlayIsOpen) {
  for (int level : {1, 4}) {
    SCOPED_TRACE(level);
    GameManager& gm = Start(level);
    Until(started, 1);
    Run("call GameManager.ShowTut");
    EXPECT_FALSE(gm.GameStarted);
    EXPECT_EQ(Shown(), std::set<std::string>{});
    EXPECT_EQ(Lit(), "all");
  }
}

TEST_F(LessonsTest, ADialogLevelsBoardStaysLockedUntilItsThirdStepAtEightPointSevenSeconds) {
  GameManager& gm = Start(4);
  const LessonTexts& texts = LevelLibrary::Instance->data.lessons;
  struct Moment {
    double at;
    std::set<std::string> shown;
    bool open;
  };
  const Moment moments[] = {{2.9 - 2 * engine::kFixedStep, {}, false},
                            {2.9, {"D01"}, false},
                            {5.8 - 2 * engine::kFixedStep, {"D01"}, false},
                            {5.8, {"D02"}, false},
                            {8.7 - 2 * engine::kFixedStep, {"D02"}, false},
                            // The board's lock follows in the frame step after the opening.
                            {8.7 + engine::kFixedStep, {}, true},
                            {20, {}, true}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    Until(started, m.at);
    EXPECT_EQ(Shown(), m.shown);
    EXPECT_EQ(gm.GameStarted, m.open);
    EXPECT_EQ(gm.DisablePuzzle->ActiveSelf(), !m.open);
    EXPECT_EQ(gm.PauseButton->ActiveSelf(), m.open);
    EXPECT_EQ(gm.CoinBG->ActiveSelf(), m.open);
  }
  json dialogs = harness.Dump()["behaviours"]["DialogManager"]["DialogManager"];
  EXPECT_EQ(dialogs["PlayerDialogBox"], texts.PlayerDialogs[0]);
  EXPECT_EQ(dialogs["EnemyDialogBox"], texts.EnemyDialogs[0]);
  EXPECT_EQ(gm.DoneTurns, 0);
}

TEST_F(LessonsTest, ADialogOnAnotherLevelShowsTheBubblesOwnTexts) {
  LevelData level = *LevelLibrary::Instance->data.levels.Find(7);
  level.HaveDialog = true;
  LevelLibrary::Instance->data.levels.levels = {level};
  Start(7);
  Until(started, 6);
  const LessonTexts& texts = LevelLibrary::Instance->data.lessons;
  json dialogs = harness.Dump()["behaviours"]["DialogManager"]["DialogManager"];
  EXPECT_EQ(dialogs["PlayerDialogBox"], texts.PlayerDialogBox);
  EXPECT_EQ(dialogs["EnemyDialogBox"], texts.EnemyDialogBox);
  EXPECT_EQ(Shown(), std::set<std::string>{"D02"});
}

// The levels that open with a one-time lesson panel, and their panels.
constexpr std::pair<int, const char*> kLessonPanels[] = {
    {2, "SoldierTut"}, {3, "MageTut"}, {5, "DragonTut"}, {8, "KeyTutPanel"}, {12, "BombTutPanel"}};

// Each panel opens 2.5 s in over a dimmed board and closes by its control, which lights the
// board again; the key and bomb lessons also keep every other press but the pause off until then.
TEST_F(LessonsTest, TheLessonPanelsOpenAtTwoAndAHalfSecondsAndCloseByTheirControls) {
  for (auto [level, panel] : kLessonPanels) {
    SCOPED_TRACE(panel);
    GameManager& gm = Start(level);
    bool blocks = level == 8 || level == 12;
    Until(started, 2.5 - 2 * engine::kFixedStep);
    EXPECT_EQ(Shown(), std::set<std::string>{});
    Until(started, 2.5);
    std::set<std::string> expected{panel};
    if (blocks) expected.insert("TutBackDisable");
    EXPECT_EQ(Shown(), expected);
    for (const json& lit : Lit()) {
      std::string cell = lit;
      int code = At(cell[0] - '0', cell[2] - '0')->GetTileType();
      EXPECT_TRUE(code == TileCode::Key || code == TileCode::TapBomb || code == TileCode::TimeBomb)
          << cell;
    }
    if (blocks) {
      const engine::Vec3 hint = gm.HintButton->Position();
      const std::vector<engine::GameObject*> hit = engine.Events().RaycastAll({hint.x, hint.y});
      ASSERT_FALSE(hit.empty());
      EXPECT_TRUE(hit.front()->IsDescendantOf(gm.TutBackDisable.Get())) << hit.front()->name;
    }
    Run(std::string("tap Canvas/") + panel + "/Control");
    EXPECT_EQ(Shown(), std::set<std::string>{});
    EXPECT_EQ(Lit(), "all");
  }
}

// Six sword tiles up the first column, and their chain: one such chain of a hero with every power
// upgrade fells the soldier of level 1 or 2.
constexpr const char* kSixSwords =
    "board 1 1 1 1 1 1 / 0 3 2 4 3 2 / 0 4 3 2 4 3 / 4 3 2 4 3 2 / 2 4 3 2 4 3 / 4 3 2 4 3 2 / "
    "2 4 3 2 4 3";
constexpr const char* kSixSwordChain = "drag tile:0,0 tile:0,1 tile:0,2 tile:0,3 tile:0,4 tile:0,5";

// A lesson is read before the fight. Level 1's first step comes 2.5 s in, when the hero has long
// arrived: a board open until then let a chain drawn at once fell the soldier (the bot did so on
// every other seed), and the lesson never began. The board stays shut until the step shows, and
// then takes the step's own chain at once.
TEST_F(LessonsTest, FromTheFirstLaunchLevelOneTakesNoChainBeforeItsFirstStep) {
  Run("pref HeroPowerLevel int 10");
  GameManager& gm = FirstPlay();
  bool tried = false;
  for (int frame = 0; frame < 600; ++frame) {
    engine.RunFrames(1);
    if (Shown().contains("Tut01")) break;
    ASSERT_FALSE(gm.GameStarted) << "frame " << frame;
    ASSERT_TRUE(gm.DisablePuzzle->ActiveSelf()) << "frame " << frame;
    ASSERT_FALSE(gm.HintButton->ActiveSelf()) << "frame " << frame;
    // The first moment a player could have drawn: the hero has walked up.
    if (!tried && !GameManager::IsMoving && gm.StopedMoving) {
      Run(kSixSwords);
      Run(kSixSwordChain);
      tried = true;
    }
  }
  ASSERT_TRUE(tried);
  ASSERT_THAT(Shown(), Contains("Tut01"));
  EXPECT_EQ(gm.DoneTurns, 0);
  EXPECT_FLOAT_EQ(gm.npcControl->Health, gm.npcControl->tempHealth);
  EXPECT_TRUE(gm.GameStarted);
  EXPECT_FALSE(gm.DisablePuzzle->ActiveSelf()) << "the step's chain can be drawn as it shows";
  engine.RunFrames(1);
  EXPECT_TRUE(gm.HintButton->ActiveSelf());
  Draw(LessonRules::StepChain(1)->cells);
  EXPECT_EQ(gm.DoneTurns, 1);
  EXPECT_EQ(gm.TutNumber, 2);
}

// A lesson panel opens 2.5 s in too: a board open until then let a chain drawn at once fell the
// soldier of level 2, and the lesson opened over the dead enemy and stayed under the win panel.
// The board stays shut until the panel is closed.
TEST_F(LessonsTest, FromTheMapALessonPanelKeepsTheBoardShutUntilItIsClosed) {
  for (auto [level, panel] : kLessonPanels) {
    SCOPED_TRACE(panel);
    const bool soldier = level == 2;
    Run("pref HeroPowerLevel int 10");
    for (const std::string& line : MapRoute(level, level - 1, RouteStart::Launch))
      Run(line);
    engine.RunFrames(1);
    ASSERT_TRUE(GameManager::Instance) << "the map opened no battle";
    GameManager& gm = *GameManager::Instance;
    const std::string control = std::string("tap Canvas/") + panel + "/Control";
    bool tried = false;
    for (int frame = 0; frame < 600 && !Shown().contains(panel); ++frame) {
      engine.RunFrames(1);
      ASSERT_FALSE(gm.GameStarted) << "frame " << frame;
      ASSERT_TRUE(gm.DisablePuzzle->ActiveSelf()) << "frame " << frame;
      ASSERT_FALSE(gm.HintButton->ActiveSelf()) << "frame " << frame;
      // The first moment a player could have drawn: the hero has walked up.
      if (soldier && !tried && !GameManager::IsMoving && gm.StopedMoving) {
        Run(kSixSwords);
        Run(kSixSwordChain);
        tried = true;
      }
    }
    ASSERT_THAT(Shown(), Contains(panel));
    EXPECT_EQ(tried, soldier);
    engine.RunFor(3);  // read
    EXPECT_EQ(gm.DoneTurns, 0);
    EXPECT_FALSE(gm.GameStarted);
    Run(control);
    engine.RunFrames(1);
    EXPECT_TRUE(gm.GameStarted);
    EXPECT_FALSE(gm.DisablePuzzle->ActiveSelf());
    EXPECT_TRUE(gm.HintButton->ActiveSelf());
    if (!soldier) continue;
    Run(kSixSwords);
    Run(kSixSwordChain);
    engine.RunFor(5);
    EXPECT_EQ(gm.DoneTurns, 1);
    EXPECT_TRUE(gm.WinPanel->ActiveSelf());
    EXPECT_EQ(Shown(), std::set<std::string>{}) << "the win panel stands alone";
  }
}

}  // namespace
