/*
 * Checks what a battle looks like once a level has started, and that a faulty level set is
 * refused. The fixture tests call StartLevel, which opens the scene, then run one frame, in which
 * the level start does its work, and read GameManager::Instance; some first put a changed level in
 * the shared LevelLibrary. The harness tests drive the game by script lines and compare the JSON
 * dumps. The last tests run the whole application on level files written to a temporary directory
 * and judge it by exit code, error text and what the save holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/App.h"
#include "app/Harness.h"
#include "app/Scenes.h"
#include "board/GameManager.h"
#include "board/TileCode.h"
#include "combat/CameraControler.h"
#include "combat/NpcControl.h"
#include "combat/PcControl.h"
#include "engine/PlayerPrefs.h"
#include "engine/Render.h"
#include "level/BattleJournal.h"
#include "level/GameData.h"
#include "level/LevelLibrary.h"
#include "tests/TestTemp.h"
#include "tests/app/GameTest.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

class LevelStartTest : public GameTest {
 protected:
  const GameData& Data() const { return LevelLibrary::Instance->data; }
  // The index must be in the installed set, as the result of Find is dereferenced unchecked. The
  // reference points into that set, so take a copy before replacing the set's levels.
  const LevelData& Level(int index) const { return *Data().levels.Find(index); }
  // Opens the level as the map does and runs its first frame.
  GameManager& Start(int index, bool tournament = false) {
    std::string error;
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so does not
    // compile in a function that returns a reference.
    EXPECT_TRUE(StartLevel(engine, index, tournament, true, error)) << error;
    engine.RunFrames(1);
    return *GameManager::Instance;
  }
  // Makes the given level the whole set, so that Start finds the changed copy by its Index.
  // Afterwards Level() can be asked for no other index.
  void Play(const LevelData& level) {
    LevelLibrary::Instance->data.levels.levels = {level};
    Start(level.Index);
  }
  // Plain pointers in the manager's own order, which the tests match by position to the level's
  // EnemyNames. They are good only while this battle's enemies live.
  std::vector<NpcControl*> Enemies() const {
    std::vector<NpcControl*> out;
    for (auto& e : GameManager::Instance->Enemies)
      out.push_back(e.Get());
    return out;
  }
};

TEST_F(LevelStartTest, ABossLevelOfThreeStandsItsEnemiesInARowWithTheirGradesStats) {
  const LevelData& level = Level(50);
  ASSERT_TRUE(level.IsBoss);
  ASSERT_EQ(level.EnemyNames.size(), 3u);
  std::string error;
  ASSERT_TRUE(StartLevel(engine, 50, false, true, error));
  // Read before the first frame: placing the enemies moves this marker along, and by the end of
  // the start it stands 3.75 further on.
  float genX = engine.Find("EnemyGenPos")->Position().x;
  engine.RunFrames(1);
  double started = engine.GameClock().Time();  // the level start's frame
  GameManager& gm = *GameManager::Instance;
  std::vector<NpcControl*> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // With a spacing of 1.25 the three stand at genX, genX + 1.25 and genX + 2.5. StackPos counts
    // the same row from 1, not 0.
    EXPECT_FLOAT_EQ(enemies[i]->gameObject().Position().x, genX + 1.25f * i);
    EXPECT_EQ(enemies[i]->StackPos, i + 1);
    EXPECT_TRUE(enemies[i]->IsBoss);
    EXPECT_EQ(enemies[i]->EnemyName, level.EnemyNames[i]);
  }
  EXPECT_FLOAT_EQ(gm.EnemyGenPos->Position().x, genX + 3 * 1.25f);
  EXPECT_EQ(gm.AllEnemies, 3);
  EXPECT_EQ(gm.StarCondition, level.MaxTurns);
  // The first of the row is the one the hero faces at the start.
  EXPECT_EQ(gm.npcControl.Get(), enemies[0]);

  engine.RunFrames(1);  // the enemies take their grades when they first run
  for (int i = 0; i < 3; ++i) {
    const HeroData& table = Data().enemies.at(level.EnemyNames[i]);
    // The grade is used directly as an index into the enemy's Health and AttackPower tables, so it
    // must lie within both.
    int grade = level.EnemyTypes[i];
    EXPECT_EQ(enemies[i]->EnemyType, grade);
    EXPECT_FLOAT_EQ(enemies[i]->Health, table.Health[grade]);
    EXPECT_FLOAT_EQ(enemies[i]->MaxAttackPower, table.AttackPower[grade]);
    EXPECT_EQ(enemies[i]->WaitingTurns, level.EnemyWaitingTurns[i]);
  }
  // Frames of 10 ms, so the clock reads 0.79 s and 0.81 s after the start exactly.
  auto runUntil = [&](double seconds) {
    // The clock is a sum of many small steps and can end a hair below the target. Without the
    // tolerance such a sum would cost one more 10 ms frame, and 0.79 would be read as 0.80.
    while (engine.GameClock().Time() < started + seconds - 1e-9)
      engine.Step(0.01);
  };
  runUntil(0.79);
  // Still zero at 0.79 s and filled at 0.81 s, so the turn count is set about 0.8 s after the
  // start. It comes from the first enemy's waiting turns, not from those of the other two.
  EXPECT_FLOAT_EQ(gm.BasePlayerTurns, 0);
  runUntil(0.81);
  EXPECT_FLOAT_EQ(gm.BasePlayerTurns, static_cast<float>(level.EnemyWaitingTurns[0]));
}

TEST_F(LevelStartTest, ADragonStandsBesideTheSoldierAndWidensTheView) {
  // A copy, since Play replaces the set that Level's reference points into.
  LevelData level = Level(7);
  level.EnemyNames = {"Soldier", "Dragon"};
  Play(level);
  std::vector<NpcControl*> enemies = Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_FLOAT_EQ(enemies[1]->gameObject().Position().x - enemies[0]->gameObject().Position().x,
                  1.25f);
  EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 72);
}

TEST_F(LevelStartTest, ObjectivesShowTheirCountersAndTheFirstEnemysShield) {
  struct Case {
    bool key, bomb;
  };
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    // The trace reads as two digits, key first: "10" is a level with keys and no bombs.
    SCOPED_TRACE(std::to_string(c.key) + std::to_string(c.bomb));
    LevelData level = Level(30);
    level.HaveKey = c.key;
    level.HaveBomb = c.bomb;
    std::string error;
    // Play would run the first frame at once. Here the set is replaced by hand, so that a shield
    // can be put in place between opening the scene and that frame.
    LevelLibrary::Instance->data.levels.levels = {level};
    ASSERT_TRUE(StartLevel(engine, 30, false, true, error));
    // The scene's own shield: hidden when the level has neither objective.
    engine::GameObject& own = engine.CreateObject("SceneShield");
    // Set before the first frame, so the level start finds it there and must either exchange it
    // for the first enemy's shield or hide it.
    GameManager::Instance->DeactiveSheild = &own;
    engine.RunFrames(1);
    GameManager& gm = *GameManager::Instance;
    // One counter: a level with both shows the keys'.
    EXPECT_EQ(gm.KeyBG->ActiveSelf(), c.key);
    EXPECT_EQ(gm.BombBG->ActiveSelf(), c.bomb && !c.key);
    // Only the counter on show is exclusive: a level with both objectives still gets three keys
    // and three bombs, each with its own positions.
    EXPECT_EQ(gm.NeededKeys, c.key ? 3 : 0);
    EXPECT_EQ(gm.TimeBombs, c.bomb ? 3 : 0);
    EXPECT_EQ(gm.KeysPos.size(), c.key ? 3u : 0u);
    EXPECT_EQ(gm.Tpos.size(), c.bomb ? 3u : 0u);
    EXPECT_EQ(gm.BombTurns.size(), c.bomb ? 3u : 0u);
    ASSERT_TRUE(gm.DeactiveSheild);
    if (c.key || c.bomb) {
      // Child 1 of an enemy is its shield. Only the first enemy's is raised; the check on
      // Enemies[1] needs a level with at least two enemies.
      EXPECT_EQ(gm.DeactiveSheild.Get(), gm.Enemies[0]->gameObject().Child(1));
      EXPECT_TRUE(gm.DeactiveSheild->ActiveSelf());
      EXPECT_FALSE(gm.Enemies[1]->gameObject().Child(1)->ActiveSelf());
    } else {
      EXPECT_EQ(gm.DeactiveSheild.Get(), &own);
      EXPECT_FALSE(own.ActiveSelf());
    }
  }
}

TEST_F(LevelStartTest, NormalAndTournamentStartsWriteAndShowTheirOwnThings) {
  auto& prefs = engine.Prefs();
  // The values differ from those expected after the start, so each check proves a write: PlayCount
  // goes from 4 to 5 and, with the tournament, to 6, while Moves falls from 9 to 0.
  prefs.SetInt("PlayCount", 4);
  prefs.SetInt("Moves", 9);
  prefs.SetInt("LastC", 1234);
  GameManager& normal = Start(4);
  EXPECT_EQ(normal.BaseReward, 1200);
  EXPECT_EQ(normal.LevelIDX, 4);
  EXPECT_EQ(prefs.GetInt("PlayCount"), 5);
  EXPECT_EQ(prefs.GetInt("Moves"), 0);
  EXPECT_EQ(prefs.GetInt("LastPlay"), 4);
  EXPECT_EQ(normal.CoinText->text, "1234");
  EXPECT_EQ(normal.Val, 0);
  EXPECT_FALSE(normal.Timer->ActiveSelf());
  EXPECT_TRUE(normal.HaveDialog);
  EXPECT_FALSE(normal.GameStarted) << "a dialog level opens when the dialog ends";
  EXPECT_TRUE(normal.IsInitialized);

  GameManager& tournament = Start(11, true);
  EXPECT_EQ(prefs.GetInt("LastPlay"), 4) << "a tournament start does not write LastPlay";
  EXPECT_EQ(prefs.GetInt("PlayCount"), 6);
  EXPECT_TRUE(tournament.Timer->ActiveSelf());
  EXPECT_FALSE(tournament.CoinBG->ActiveSelf());
  EXPECT_FALSE(tournament.PauseButton->ActiveSelf());
  // Val is checked as a range, 1 to 8 inclusive, in a tournament; the normal start above leaves it
  // at 0.
  EXPECT_GE(tournament.Val, 1);
  EXPECT_LE(tournament.Val, 8);
}

// Each hero fights with its own bought levels; a choice the game does not know (a damaged save)
// fights as the male hero.
TEST_F(LevelStartTest, TheSavedChoiceOfHeroDecidesWhichHeroFights) {
  struct Case {
    const char* selected;
    std::string fights;
  };
  // Three different levels, so that a hero fighting with another's upgrades is noticed.
  const std::map<std::string, int> powerLevels = {{"Hero", 2}, {"Female", 5}, {"Hero2", 7}};
  // The match is exact: "hero2" in lower case is not "Hero2" and falls back to "Hero", as the
  // empty choice does.
  for (Case c : {Case{"Female", "Female"}, Case{"Hero", "Hero"}, Case{"Hero2", "Hero2"},
                 Case{"", "Hero"}, Case{"hero2", "Hero"}}) {
    SCOPED_TRACE(c.selected);
    engine.Prefs().SetString("SelectedCharacter", c.selected);
    for (const auto& [hero, level] : powerLevels)
      engine.Prefs().SetInt(hero + "PowerLevel", level);
    GameManager& gm = Start(21);
    // Exactly one of the three references may be set, the one of the hero who fights.
    EXPECT_EQ(static_cast<bool>(gm.HeroIns), c.fights == "Hero");
    EXPECT_EQ(static_cast<bool>(gm.FemaleIns), c.fights == "Female");
    EXPECT_EQ(static_cast<bool>(gm.Hero2Ins), c.fights == "Hero2");
    // The power level is an index into the hero's AttackPower table. For the choice "hero2" the
    // fighter is "Hero", so entry 2 counts, not entry 7 of "Hero2".
    float power = Data().heroes.at(c.fights).AttackPower[powerLevels.at(c.fights)];
    ASSERT_TRUE(gm.pcControl);
    EXPECT_FLOAT_EQ(gm.pcControl->AttackPower, power);
    EXPECT_FLOAT_EQ(gm.Attackpower2, 2 * power);
    EXPECT_FLOAT_EQ(gm.AttackPower3, 3 * power);
    EXPECT_EQ(gm.SpeDef.Get(), gm.pcControl->SpBlue.Get());
    EXPECT_EQ(gm.Cam->Target.Get(), gm.pcControl->gameObject().Child(1));
  }
}

// A lesson is read before the fight: level 1 opens play with its first step, a lesson panel
// level when its panel is closed (LessonsTest).
TEST_F(LevelStartTest, ALessonLevelStartsWithPlayShutAndTheTutorialAtItsFirstStep) {
  for (int index : {1, 2, 3, 5, 8, 12}) {
    SCOPED_TRACE(index);
    GameManager& gm = Start(index);
    EXPECT_FALSE(gm.GameStarted);
    // Only level 1 has numbered steps and begins at 1; the levels with a lesson panel stay at 0.
    EXPECT_EQ(gm.TutNumber, index == 1 ? 1 : 0);
  }
}

// A returning player's game, its save in memory, after `script`.
json AfterScript(const std::string& script) {
  engine::Engine engine;
  RegisterGameScenes(engine);
  RegisterScriptHooks(engine.Hooks());
  engine::Faults errors;
  LevelLibrary::Install(engine, LoadGameData(HEXFRAY_ASSET_DIR, std::nullopt, errors));
  EXPECT_THAT(errors.Lines(), testing::IsEmpty());
  BattleJournal::Install(engine);
  std::ostringstream out, err;
  Harness harness(engine, out, err);
  // Both ways of starting share these opening lines, so a difference between two dumps can come
  // only from the script added after them.
  std::istringstream lines(
      "pref PlayCount int 2\npref LastLevel int 6\nscene MenuAncient\n"
      "frames 2\n" +
      script);
  EXPECT_EQ(harness.Run(lines, "script"), Harness::kOk) << err.str();
  return harness.Dump();
}

// The harness's `level` opens the battle the map's controls open, in either mode: the same scene
// (a tournament is always fought in the forest), the same holders and the same save keys.
// A battle left while a key was held leaves its statics behind; the next battle's start gives
// them back their first values, or its board would refuse every drag. (IsMoving is left out:
// the hero of the new battle walks in its first frame.)
TEST_F(LevelStartTest, ABattleStartsWithTheStaticsALeftBattleHeld) {
  // Statics outlive any one battle object, so they are set by hand here to values unlike the ones
  // expected after the start.
  GameManager::IsTileKey = true;
  GameManager::DeadEnemies = 2;
  GameManager::CurrentMatchedType = TileCode::Purple;
  GameManager::CurrentMatchedTypeCount = 4;
  Start(7);
  EXPECT_FALSE(GameManager::IsTileKey);
  EXPECT_EQ(GameManager::DeadEnemies, 0);
  EXPECT_EQ(GameManager::CurrentMatchedType, 0);
  EXPECT_EQ(GameManager::CurrentMatchedTypeCount, 0);
}

TEST(HarnessLevelTest, StartsALevelAsTheMapDoesInBothModes) {
  struct Case {
    const char* mode;
    const char* map;
    const char* harness;
    const char* scene;
  };
  const Case cases[] = {
      {"normal",
       "tap Canvas/HomePage/Play\nwait 3\ntap Canvas/Map/Content/Level7\n"
       "tap Canvas/LevelInfo/Play\nframes 2\n",
       "level 7\nframes 2\n", "Marsh"},
      {"tournament", "tap Canvas/HomePage/Tournament\nframes 2\n", "level 7 tournament\nframes 2\n",
       "Forest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each call builds an engine of its own, so neither run sees the other's prefs or journal.
    const json byMap = AfterScript(c.map), byHarness = AfterScript(c.harness);
    // Both scenes are held against the literal name, as two runs that are wrong in the same way
    // would still equal each other.
    EXPECT_EQ(byMap["scene"], c.scene);
    EXPECT_EQ(byHarness["scene"], c.scene);
    EXPECT_EQ(byHarness["level"], byMap["level"]);
    EXPECT_EQ(byHarness["journal"], byMap["journal"]);
    // A key missing from a dump reads as null, so a key that neither way writes counts as equal,
    // and one that only a single way writes fails.
    for (const char* key : {"LevelNumber", "Level7", "PlayCount"})
      EXPECT_EQ(byHarness["prefs"].value(key, json()), byMap["prefs"].value(key, json())) << key;
  }
}

// Every shipped level, started from the harness as the map would start it.
TEST(EveryLevelTest, StartsInTheHarnessAndItsFirstFramesShowItsEnemiesAndObjectives) {
  engine::Engine engine;
  Options options;
  options.headless = true;
  ScopedTempDir temp("hexfray-every-level");
  fs::path save = temp / "save.db";
  options.savePath = save.string();
  AppSetup setup = SetUpEngine(engine, options);
  ASSERT_TRUE(setup.fatal.empty());
  std::ostringstream out, err;
  Harness harness(engine, out, err);
  const LevelSet& set = LevelLibrary::Instance->data.levels;
  // One engine plays the levels one after another, so each also starts on whatever the battle
  // before it left behind.
  for (const LevelData& level : set.levels) {
    SCOPED_TRACE("level " + std::to_string(level.Index));
    ASSERT_TRUE(harness.RunLine("level " + std::to_string(level.Index), 1)) << err.str();
    ASSERT_TRUE(harness.RunLine("frames 2", 2)) << err.str();
    json dump = harness.Dump();
    EXPECT_EQ(dump["scene"], level.Map);
    EXPECT_EQ(dump["level"]["ActiveLevel"]["Index"], level.Index);
    const json& enemies = dump["enemies"];
    ASSERT_EQ(enemies.size(), level.EnemyNames.size());
    for (size_t i = 0; i < enemies.size(); ++i) {
      EXPECT_EQ(enemies[i]["EnemyName"], level.EnemyNames[i]);
      EXPECT_EQ(enemies[i]["EnemyType"], level.EnemyTypes[i]);
      EXPECT_EQ(enemies[i]["IsBoss"], level.IsBoss);
      EXPECT_GT(enemies[i]["Health"].get<float>(), 0);
    }
    const json& gm = dump["behaviours"]["GameManager"]["GameManager"];
    EXPECT_EQ(gm["KeyBG"], level.HaveKey);
    EXPECT_EQ(gm["BombBG"], level.HaveBomb && !level.HaveKey);
    EXPECT_EQ(gm["IsInitialized"], true);
    EXPECT_GT(dump["hero"]["Health"].get<float>(), 0);
  }
  // Checked once after the loop: no level may have left even a message that did not fail its line.
  EXPECT_EQ(err.str(), "");
}

// Bad level sets never start, from the command line or from a script, and never touch the save.
class RefusedSetTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the path is handed out.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  // Returns the application's exit code. Successive calls in a test use the same save file, so a
  // later run can look at what an earlier one left in it.
  int Run(std::vector<std::string> args, const std::string& script = "") {
    args.insert(args.end(), {"--headless", "--offline", "--save", (dir / "save.db").string()});
    std::istringstream in(script);
    // Emptied for each run, so that a check of the messages sees the latest run only.
    out.str("");
    err.str("");
    return RunApp(args, in, out, err);
  }
  ScopedTempDir temp{"hexfray-refused"};
  // Must stay below temp, since members are initialized in the order of their declaration and this
  // one is read from it.
  const fs::path dir = temp.Path();
  std::ostringstream out, err;
};

// The three lists are pasted in as raw JSON, so a case can pass an unknown name or lists of
// unequal length.
std::string OneLevel(const std::string& names, const std::string& types, const std::string& turns,
                     int index = 7) {
  return R"({"levels": [{"Index": )" + std::to_string(index) +
         R"(, "Map": "Cave", "MaxTurns": 20, "EnemyNames": )" + names + R"(, "EnemyTypes": )" +
         types + R"(, "EnemyWaitingTurns": )" + turns + "}]}";
}

TEST_F(RefusedSetTest, EachFaultIsNamedAndTheRunStopsBeforeTheSave) {
  struct Case {
    const char* what;
    std::string text;
    std::string mention;
  };
  const Case cases[] = {
      {"unknown enemy", OneLevel(R"(["Soldier", "Troll"])", "[1, 2]", "[3, 3]"),
       ": level 7: /EnemyNames/1: expected Soldier, Mage or Dragon, found \"Troll\""},
      {"short waiting turns", OneLevel(R"(["Soldier", "Mage"])", "[1, 2]", "[3]"),
       ": level 7: /EnemyWaitingTurns: expected at least 2 entries"},
      {"repeated index", "", ""},
      {"syntax error", "{\"levels\": [\n  {\"Index\": 7\n]}", ": line 3, column 1: invalid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    std::string mention = c.mention;
    if (std::string(c.what) == "repeated index") {
      std::string level = R"({"Index": 7, "Map": "Cave", "MaxTurns": 20, "EnemyNames": ["Mage"],)"
                          R"( "EnemyTypes": [1], "EnemyWaitingTurns": [3]})";
      text = R"({"levels": [)" + level + ", " + level + "]}";
      mention = ": level 7: /Index: expected a level number no other level of the set uses";
    }
    fs::path file = Write("set.json", text);
    // The script runs below open the same save, so one left by the case before would make the
    // check that no save exists fail.
    fs::remove(dir / "save.db");
    EXPECT_EQ(Run({"--levels", file.string()}), 2);
    EXPECT_THAT(err.str(), HasSubstr(file.string() + mention));
    EXPECT_FALSE(fs::exists(dir / "save.db")) << "the save is not even opened";
    // The second way in: the set is named by a script line, and the refusal must end the run with
    // the same code and message.
    EXPECT_EQ(Run({"--script", "-"}, "levels " + file.string() + "\nlevel 7\n"), 2);
    EXPECT_THAT(err.str(), HasSubstr(file.string() + mention));
    // A third run opens the same save and finds its prefs empty, which shows that the refused
    // script stored nothing there.
    EXPECT_EQ(Run({"--script", "-"}, "expect /prefs {}\n"), 0)
        << "nothing was written: " << err.str();
  }
}

TEST_F(RefusedSetTest, AGoodSetOfOneLevelPlaysThatLevelOnly) {
  fs::path file = Write("seven.json", OneLevel(R"(["Mage", "Dragon"])", "[12, 30]", "[2, 5]"));
  // Enemy 1 is the second one, the Dragon, whose grade in the file is 30.
  EXPECT_EQ(Run({"--levels", file.string(), "--script", "-"},
                "level 7\nframes 2\nexpect /enemies/1/EnemyType 30\nexpect /scene \"Cave\"\n"),
            0)
      << err.str();
  // A file's set replaces the shipped one instead of adding to it, so level 8 is now unknown and
  // the run ends with 2.
  EXPECT_EQ(Run({"--levels", file.string(), "--script", "-"}, "level 8\n"), 2);
  EXPECT_THAT(err.str(), HasSubstr("no level 8 in the level set " + file.string()));
  // The same set must also serve a start from the command line, here with a picture taken at 0.5.
  EXPECT_EQ(Run({"--levels", file.string(), "--level", "7", "--screenshot",
                 (dir / "seven.png").string(), "--at", "0.5"}),
            0)
      << err.str();
}

}  // namespace
