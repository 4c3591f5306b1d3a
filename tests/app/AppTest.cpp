#include "app/App.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "progression/SaveKeys.h"
#include "tests/ScopedEnv.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
 protected:
  // The save path is added to every call, so no test touches a player's real save. Both streams
  // keep growing over several runs in one test; clear them with str("") where a check must concern
  // the latest run only.
  int Run(std::vector<std::string> args, const std::string& script = "") {
    args.push_back("--save");
    args.push_back((dir / "save.db").string());
    std::istringstream in(script);
    return RunApp(args, in, out, err);
  }
  // The search moves on by one character, so overlapping matches count too: "aa" is found twice in
  // "aaa".
  static size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++count;
    return count;
  }
  // Members are built in the order they are declared, and dir reads its path from temp, so temp
  // has to stay first.
  ScopedTempDir temp{"hexfray-app"};
  const fs::path dir = temp.Path();
  std::ostringstream out, err;
};

TEST_F(AppTest, ScriptedBattleSceneWithPrefsAndExpect) {
  const char* script =
      "scene Forest\n"
      "pref LastC int 120\n"
      "wait 1.5\n"
      "dump\n"
      "expect /scene \"Forest\"\n"
      "expect /prefs/LastC 120\n";
  EXPECT_EQ(Run({"--headless", "--script", "-", "--offline"}, script), 0) << err.str();
  EXPECT_NE(out.str().find("\"scene\":\"Forest\""), std::string::npos);
}

TEST_F(AppTest, AWrongExpectEndsTheProcessWithExitCodeOne) {
  // The save is new and the script never sets LastC, so the expectation of 7 must fail, and the
  // error has to name the path that did.
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\nexpect /prefs/LastC 7\n"), 1);
  EXPECT_NE(err.str().find("/prefs/LastC"), std::string::npos) << err.str();
}

TEST_F(AppTest, SavedValuesSurviveTheNextRun) {
  ASSERT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\npref LastC int 900\nframes 1\n"),
            0);
  // This script sets nothing itself, so 900 can only have come from the save file the first run
  // left.
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\nexpect /prefs/LastC 900\n"), 0)
      << err.str();
}

TEST_F(AppTest, ASavePathThatIsNoSaveStopsTheRunAndIsLeftAlone) {
  {
    std::ofstream notes(dir / "save.db", std::ios::binary);
    notes << "this is not a save file at all, just words";
  }
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "scene Forest\n"), 2);
  EXPECT_NE(err.str().find("save.db"), std::string::npos) << err.str();
  std::vector<std::string> names;
  // Listing the folder shows that the refused run left no extra file, such as a backup or a
  // journal, beside the original.
  for (auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"save.db"});
}

// Another program holds the save's write lock for the whole run: the player hears of it once
// and the run does not end as a success.
TEST_F(AppTest, ASaveThatCannotBeWrittenAtExitIsAnErrorExit) {
  // This first run stores 1, the value the last run must find again once the locked run has failed
  // to store 6.
  ASSERT_EQ(Run({"--headless", "--script", "-"}, "pref LastC int 1\n"), 0) << err.str();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the lock
  // is already held when the next run starts.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // Drops anything the first run said, so the counts below belong to the locked run alone.
  err.str("");
  EXPECT_EQ(
      Run({"--headless", "--script", "-"}, "pref LastC int 6\nwait 1\nexpect /prefs/LastC 6\n"),
      kSaveFailed);
  const std::string said = err.str();
  EXPECT_EQ(CountOf(said, "could not be written (database is locked)"), 2u) << said;
  EXPECT_EQ(CountOf(said, "The last changes are lost."), 1u) << said;

  // The lock has to go before the final run, which opens the same save.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(Run({"--headless", "--script", "-"}, "expect /prefs/LastC 1\n"), 0) << err.str();
}

TEST_F(AppTest, TheHeadlessDemoPlaysMovesAndEnds) {
  // Without a script the headless application plays the demo battle.
  EXPECT_EQ(Run({"--headless", "--seed", "3"}), 0) << err.str();
  EXPECT_NE(out.str().find("Move 1: a chain of"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("ends"), std::string::npos);
}

// A move's line tells what its blows left behind: in a won battle of two enemies each one's last
// line shows it felled, and every move is told once, in order, the last one included.
TEST_F(AppTest, TheDemoTellsEachMoveAfterItsBlowsLand) {
  ASSERT_EQ(Run({"--headless", "--seed", "3", "--level", "4"}), 0) << err.str();
  const std::string said = out.str();
  ASSERT_NE(said.find("The hero wins after"), std::string::npos) << said;
  // The groups capture the move number, the enemy's name and its health; the optional minus sign
  // lets a health below zero match, so that it fails the comparison with 0 at the end instead of
  // being skipped.
  const std::regex move(R"(Move (\d+): a chain of .*; hero \d+, (\w+) (-?\d+)\.)");
  std::map<std::string, std::string> lastHealth;
  int told = 0;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // The whole line must match, so lines that don't tell a move are passed over.
    if (!std::regex_match(line, m, move)) continue;
    // Counting up here demands the numbers 1, 2, 3 and so on; a repeated, missing or swapped move
    // breaks the equality.
    EXPECT_EQ(std::stoi(m[1]), ++told) << line;
    // Later lines overwrite earlier ones: an enemy told at 12 and then at 0 ends up as 0.
    lastHealth[m[2]] = m[3];
  }
  EXPECT_NE(said.find("after " + std::to_string(told) + " moves"), std::string::npos) << said;
  const std::map<std::string, std::string> felled{{"Mage", "0"}, {"Soldier", "0"}};
  EXPECT_EQ(lastHealth, felled) << said;
}

// On a key level the enemy stands behind a shield until the keys are down: its health stands
// still, and the demo's lines say why.
TEST_F(AppTest, TheDemoSaysWhenTheEnemyStandsBehindItsShield) {
  ASSERT_EQ(Run({"--headless", "--seed", "5", "--level", "8"}), 0) << err.str();
  const std::string said = out.str();
  size_t why = said.find("Mage 710 (shielded until the level's task is done).");
  EXPECT_NE(why, std::string::npos) << said;
  EXPECT_NE(said.find("Mage 710 (shielded).", why), std::string::npos) << "told once" << said;
}

// A tournament's finish comes at the countdown's end or at the hero's fall, and counts up a score
// either way: the demo once said "The hero falls" of a hero standing when the countdown ran out.
// Its last line tells which end came and the score the game records.
TEST_F(AppTest, TheDemoOfATournamentTellsHowItEndedAndTheScoreItRecords) {
  const std::pair<int, std::string> cases[] = {
      // Level 120's dragon outlasts the two minutes.
      {120,
       R"(The countdown ends after \d+ moves and 120 game seconds, with the hero at [1-9]\d* and a )"
       R"(score of (\d+); the demo ends\.)"},
      // Level 60's mage fells the hero before them.
      {60, R"(The hero falls after \d+ moves and [\d.]+ game seconds, with a score of (\d+); the )"
           R"(demo ends\.)"},
  };
  for (const auto& [level, ending] : cases) {
    SCOPED_TRACE(level);
    fs::remove(dir / "save.db");
    out.str("");
    ASSERT_EQ(Run({"--headless", "--level", std::to_string(level), "--tournament"}), 0)
        << err.str();
    const std::string said = out.str();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(said, m, std::regex(ending))) << said;
    // The level's full reward times the multiplier of 1 to 8 drawn at the start.
    const int score = std::stoi(m[1]);
    EXPECT_EQ(score % (300 * level), 0) << score;
    EXPECT_THAT(score / (300 * level), ::testing::AllOf(::testing::Ge(1), ::testing::Le(8)));
    EXPECT_EQ(Run({"--headless", "--script", "-"}, "expect /prefs/" +
                                                       std::string(SaveKeys::RecordTournamentBest) +
                                                       " " + std::to_string(score) + "\n"),
              0)
        << err.str();
  }
}

#ifdef HEXFRAY_HAS_FRONTEND
TEST_F(AppTest, AHeadlessScreenshotPicturesTheSceneAfterItsScript) {
  fs::path shot = dir / "board.png";
  EXPECT_EQ(Run({"--headless", "--script", "-", "--screenshot", shot.string(), "--at", "0.2"},
                "scene Cave\nframes 1\npress tile:3,2\nmove tile:3,3\n"),
            0)
      << err.str();
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 10000u);
}
#endif

// Each run's verdict is its exit code, with every error naming what it is about.
TEST_F(AppTest, ARunNeverPassesWithoutDoingWhatItWasAsked) {
  fs::create_directories(dir / "folder");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string script;
    int code;
    std::string said;  // a part of what the run says; empty: it says nothing
  };
  const Case cases[] = {
      {"a folder as the script",
       {"--headless", "--script", (dir / "folder").string()},
       "",
       2,
       "the script \"" + (dir / "folder").string() + "\" is a folder, not a file"},
      {"a missing script",
       {"--headless", "--script", (dir / "none.txt").string()},
       "",
       2,
       "cannot read the script"},
      {"the asked scene before the script",
       {"--headless", "--scene", "Cave", "--script", "-"},
       "expect /scene \"Cave\"\n",
       0,
       ""},
      {"the board right after its scene",
       {"--headless", "--script", "-"},
       "scene Forest\nexpect /board/columns/0/0/ID 0\n",
       0,
       ""},
      {"a picture time beyond the bound",
       {"--headless", "--screenshot", "x.png", "--at", "inf"},
       "",
       2,
       "--at needs a number of seconds from 0 to 600"},
      {"an empty save path, which once opened the player's own save",
       {"--headless", "--save", ""},
       "",
       2,
       "--save needs a file name, not an empty one"},
      {"a kill at the scene's build, which never came",
       {"--headless", "--kill-at-frame", "0"},
       "",
       2,
       "--kill-at-frame needs a battle frame number from 1 up"},
      {"a dump at the scene's build", {"--headless", "--dump-at-frame", "0"}, "", 2, "from 1 up"},
      {"a scene no bot can show", {"--headless", "--scene", "Game1"}, "", 2, "has no bot"},
      {"the swap board, shown by its own bot", {"--headless", "--scene", "Match3"}, "", 0, ""},
      // The bot once played its board alone until the demo's time ran out, and passed.
      {"a battle scene opened without a level, with no enemy to fight",
       {"--headless", "--scene", "Cave"},
       "",
       2,
       "\"Cave\" opened without a level has a board and no enemy"},
      // The start scene's own move to the menu, asked before the level, once took the run there.
      {"a level right after the start scene",
       {"--headless", "--script", "-"},
       "scene Start\nlevel 3\nwait 1\nexpect /scene \"Forest\"\n",
       0,
       ""},
#ifdef HEXFRAY_HAS_FRONTEND
      {"a picture of a battle scene opened without a level",
       {"--headless", "--scene", "Cave", "--screenshot", (dir / "cave.png").string()},
       "",
       0,
       ""},
      {"a picture that cannot be written",
       {"--headless", "--screenshot", "/dev/full"},
       "",
       2,
       "hexfray: /dev/full: cannot be written"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    err.str("");
    EXPECT_EQ(Run(c.args, c.script), c.code) << err.str();
    if (c.said.empty())
      EXPECT_EQ(err.str(), "");
    else
      EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
  }
}

TEST_F(AppTest, WithoutADisplayAScriptRunsHeadlessAndDecidesTheExitCode) {
  const ScopedEnv noX("DISPLAY", std::nullopt), noWayland("WAYLAND_DISPLAY", std::nullopt);
  EXPECT_EQ(Run({"--script", "-"}, "scene Forest\nfly away\n"), 2);
  EXPECT_NE(err.str().find("<stdin>:2: unknown command \"fly\""), std::string::npos) << err.str();
  EXPECT_EQ(out.str().find("Move 1"), std::string::npos) << "no demo played instead";
}

// Headless, SIGTERM and SIGINT end the run as a window's quit does: after the frame it was in,
// with what it changed committed and a line that says why, not by the signal's default death.
TEST_F(AppTest, AStopSignalEndsAHeadlessRunWithItsChangesSaved) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path save = dir / ("stopped-" + std::to_string(signal) + ".db");
    int script[2], said[2];
    ASSERT_EQ(pipe(script), 0);
    ASSERT_EQ(pipe(said), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(script[1]);
      close(said[0]);
      __gnu_cxx::stdio_filebuf<char> inBuffer(script[0], std::ios::in);
      __gnu_cxx::stdio_filebuf<char> outBuffer(said[1], std::ios::out);
      std::istream in(&inBuffer);
      std::ostream childOut(&outBuffer);
      childOut << std::unitbuf;  // each line reaches the parent as it is told
      _exit(
          RunApp({"--headless", "--save", save.string(), "--script", "-"}, in, childOut, childOut));
    }
    close(script[0]);
    close(said[1]);
    // The child waits for its next line once it has told where it stands.
    const std::string lines =
        "level 2\nwait 2\npref Stopped int 1\nexpect /scene \"Forest\"\ndump\n";
    ASSERT_EQ(write(script[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    std::string heard;
    char buffer[4096];
    for (ssize_t got;
         heard.find('\n') == std::string::npos && (got = read(said[0], buffer, sizeof buffer)) > 0;)
      heard.append(buffer, static_cast<std::size_t>(got));
    kill(child, signal);
    close(script[1]);
    for (ssize_t got; (got = read(said[0], buffer, sizeof buffer)) > 0;)
      heard.append(buffer, static_cast<std::size_t>(got));
    close(said[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal itself: " << heard.substr(0, 300);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_NE(heard.find("stopped by signal " + std::to_string(signal)), std::string::npos);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Stopped'", -1, &row, nullptr);
    EXPECT_EQ(sqlite3_step(row), SQLITE_ROW) << "the last change is saved";
    sqlite3_finalize(row);
    sqlite3_close(db);
  }
}

// The installed game moves a save from the command line: one run exports it, another imports
// it in place of its own save, and a file that is no save is refused with nothing replaced.
TEST_F(AppTest, TheCommandLineExportsASaveAndAnotherSaveImportsIt) {
  ASSERT_EQ(Run({"--headless", "--script", "-"},
                "pref LastC int 900\npref Level3Stars int 2\npref SelectedSword text Sword1\n"
                "frames 1\n"),
            0)
      << err.str();
  const fs::path moved = dir / "moved.db", other = dir / "other.db";
  const auto moveRun = [&](const char* flag, const fs::path& file, const fs::path& save) {
    out.str("");
    err.str("");
    std::istringstream in;
    return RunApp({flag, file.string(), "--save", save.string()}, in, out, err);
  };
  ASSERT_EQ(moveRun("--export-save", moved, dir / "save.db"), 0) << err.str();
  EXPECT_EQ(out.str(), "Your save was exported to \"" + moved.string() + "\".\n");
  ASSERT_EQ(moveRun("--import-save", moved, other), 0) << err.str();
  EXPECT_NE(out.str().find("The save in \"" + moved.string() + "\" was imported"),
            std::string::npos)
      << out.str();

  std::ofstream(dir / "notes.txt") << "not a save";
  EXPECT_EQ(moveRun("--import-save", dir / "notes.txt", other), 2);
  EXPECT_EQ(err.str(), "hexfray: The file \"" + (dir / "notes.txt").string() +
                           "\" holds something that is not a save; nothing was imported, and "
                           "your save is as it was.\n");
  std::istringstream check(
      "expect /prefs/LastC 900\nexpect /prefs/Level3Stars 2\nexpect /prefs/SelectedSword "
      "\"Sword1\"\n");
  EXPECT_EQ(RunApp({"--headless", "--script", "-", "--save", other.string()}, check, out, err), 0)
      << err.str();
}

TEST_F(AppTest, BadArgumentsAndUnknownScenesAreRefused) {
  EXPECT_EQ(Run({"--frobnicate"}), 2);
  EXPECT_EQ(Run({"--headless", "--scene", "Atlantis"}), 2);
  // Only the second run was given this name, so the match can't come from the refused option
  // before it.
  EXPECT_NE(err.str().find("Atlantis"), std::string::npos);
}

// The play command as the CI types it, with no display and no --headless: the demo it plays is
// the same battle every time, or a fault it shows once would never show again.
TEST_F(AppTest, WithoutADisplayThePlainCommandReplaysTheSameDemo) {
  const ScopedEnv noX("DISPLAY", std::nullopt), noWayland("WAYLAND_DISPLAY", std::nullopt);
  std::string told[2];
  for (std::string& demo : told) {
    fs::remove(dir / "save.db");
    out.str("");
    ASSERT_EQ(Run({}), 0) << err.str();
    demo = out.str();
  }
  EXPECT_NE(told[0].find("Move 1: a chain of"), std::string::npos) << told[0];
  EXPECT_EQ(told[0], told[1]);
}

// Arguments a run would drop without a word end it before anything is played, drawn or saved.
TEST_F(AppTest, ArgumentsThatWouldDoNothingStopTheRunBeforeItStarts) {
  const fs::path shot = dir / "shot.png";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--headless", "--autoplay", "--screenshot", shot.string()}, "--screenshot has nothing"},
      {{"--headless", "--autoplay", "--script", "-"}, "give one of them"},
      {{"--balance", (dir / "runs.jsonl").string(), "--level", "3"}, "--level has nothing"},
  };
  for (const auto& [args, reason] : cases) {
    SCOPED_TRACE(args[1]);
    out.str("");
    err.str("");
    EXPECT_EQ(Run(args, "scene Forest\n"), 2);
    EXPECT_NE(err.str().find(reason), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_FALSE(fs::exists(dir / "save.db"));
  }
}

}  // namespace
