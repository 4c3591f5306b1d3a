/*
 * Kills the game at chosen frames of a scripted battle and checks what the next launch makes of
 * the journal left in the save. The killed runs live in a forked child, while the runs that follow
 * mostly call RunApp inside the test process. The SQLite file in the temporary directory is what
 * links a killed run to its successor. Each run prints JSON dumps, and the tests read the last
 * line and compare it with a run that was not killed, or look for the menu when the journal had to
 * go.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/App.h"
#include "app/Harness.h"
#include "app/scenes/MenuScenes.h"
#include "app/scenes/ResumePanel.h"
#include "engine/Audio.h"
#include "level/BattleJournal.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Level 5 over several turns: the bot draws short chains through the pointer, so the dragon
// lives through four of them and strikes back.
constexpr const char* kBattle =
    "seed 11\n"
    "level 5\n"
    "wait 2\n"
    "bot 7 3\n"
    "wait 1\n";
// Level 12 holds three time bombs that count down with every move.
constexpr const char* kBombBattle =
    "seed 11\n"
    "level 12\n"
    "wait 2\n"
    "bot 7 3\n"
    "wait 1\n";

// The two runners fill status differently: InChild stores the raw wait status, to be read with
// WIFEXITED or WIFSIGNALED, while InProcess stores RunApp's own return value, which can be
// compared with 0 directly.
struct Outcome {
  int status = 0;  // as waitpid tells it
  std::string out, err;
};

class ResumeTest : public ::testing::Test {
 protected:
  fs::path Save(const std::string& name) const { return dir_ / (name + ".db"); }

  // The game as a process of its own, so that it may kill itself.
  Outcome InChild(std::vector<std::string> args, const std::string& script) {
    // Every call reuses these two names and opening them truncates them, so a child's output has
    // to be read before the next child starts. Files are needed because a forked child cannot
    // write into the parent's strings.
    const fs::path out = dir_ / "child.out", err = dir_ / "child.err";
    pid_t child = fork();
    if (child == 0) {
      std::istringstream in(script);
      std::ofstream o(out), e(err);
      args.insert(args.end(), {"--headless", "--script", "-"});
      int code = RunApp(args, in, o, e);
      // _exit runs no destructors, so whatever the streams still buffer would be lost without
      // these flushes.
      o.flush();
      e.flush();
      // Leaving through _exit keeps the child from carrying on with the rest of the test, and from
      // running the exit handlers and static destructors it inherited from the test process.
      _exit(code);
    }
    Outcome outcome;
    // Blocks until the child has ended, so both files are complete when they are read.
    waitpid(child, &outcome.status, 0);
    outcome.out = Read(out);
    outcome.err = Read(err);
    return outcome;
  }

  Outcome InProcess(std::vector<std::string> args, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    args.insert(args.end(), {"--headless", "--script", "-"});
    Outcome outcome;
    outcome.status = RunApp(args, in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
  }

  // Gives the whole file, or an empty string when it cannot be opened.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Blank lines are skipped and a malformed one makes json::parse throw, which fails the test.
  // Callers take back(), so a run must have printed at least one line before its output is used
  // that way.
  static std::vector<json> Lines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(json::parse(line));
    return lines;
  }

  // A save killed at `frame` of the battle.
  fs::path Killed(const std::string& name, long frame, const char* battle = kBattle) {
    fs::path save = Save(name);
    Outcome killed =
        InChild({"--save", save.string(), "--kill-at-frame", std::to_string(frame)}, battle);
    // SIGKILL cannot be caught, so the game gets no chance to tidy its save and only what it had
    // already written remains. A run that ends by itself fails this check, yet the path is still
    // returned.
    EXPECT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
        << "status " << killed.status << ": " << killed.err;
    return save;
  }

  void ExpectResumesAsNeverKilled(const char* battle);

  // Must stay above dir_, because members are initialised in the order of their declaration and
  // dir_ takes its path from here.
  ScopedTempDir temp_{"hexfray-resume"};
  const fs::path dir_ = temp_.Path();
};

// What a resumed battle must show as the uninterrupted one did.
// The journal itself may hold one row more: the lift of a finger the kill left on the screen.
constexpr const char* kCompared[] = {"hero",  "enemies", "board", "prefs",
                                     "level", "frame",   "time",  "behaviours"};

// 20 kills at frames drawn from a fixed seed, each resumed in a fresh run. Every run, the
// uninterrupted one included, plays on a save of its own and is looked at only once: a dump
// starts what the frame made, so a run dumped earlier would no longer be the one never looked at.
void ResumeTest::ExpectResumesAsNeverKilled(const char* battle) {
  // This run only measures how many frames the battle has; the states to compare with come from
  // the reference runs in the loop.
  Outcome whole = InProcess({"--save", Save("whole").string()}, std::string(battle) + "dump\n");
  ASSERT_EQ(whole.status, 0) << whole.err;
  const long frames = Lines(whole.out).back()["journal"]["frame"];
  ASSERT_GT(frames, 600) << "the scripted battle should run over several turns";

  // The generator gives the same sequence everywhere, but the distribution's algorithm is left to
  // the standard library, so another library may pick other frames. The trace below names the
  // frame of a failure. Both ends of the range can be drawn.
  std::mt19937 pick(20261223);
  std::uniform_int_distribution<long> at(1, frames);
  for (int i = 0; i < 20; ++i) {
    const long frame = at(pick);
    const std::string run = std::to_string(i);
    SCOPED_TRACE("killed at frame " + std::to_string(frame));
    Outcome reference = InChild(
        {"--save", Save("reference" + run).string(), "--dump-at-frame", std::to_string(frame)},
        battle);
    ASSERT_TRUE(WIFEXITED(reference.status)) << reference.err;
    const json expected = Lines(reference.out).back();
    fs::path save = Killed("killed" + run, frame, battle);
    // The script holds no battle, so all that the dump shows of one must come from the save.
    Outcome resumed = InProcess({"--save", save.string()}, "resume\ndump\n");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // A dropped journal would announce itself here, so the output has to be empty.
    EXPECT_EQ(resumed.err, "");
    json got = Lines(resumed.out).back();
    for (const char* section : kCompared)
      EXPECT_EQ(got[section], expected[section]) << section;
    // Once it has caught up, the resumed run must be writing its journal again and not still be
    // replaying.
    EXPECT_EQ(got["journal"]["state"], "recording");
  }
}

// The helper's ASSERT macros return from the helper alone. That is enough as long as nothing
// follows the call here.
TEST_F(ResumeTest, AKilledBattleResumesToTheSameDumpAsOneNeverKilled) {
  ExpectResumesAsNeverKilled(kBattle);
}

TEST_F(ResumeTest, AKilledBombBattleResumesToTheSameDumpAsOneNeverKilled) {
  ExpectResumesAsNeverKilled(kBombBattle);
}

// Builds the engine step by step instead of calling RunApp, so that the test can look at the menu,
// at the offer before and after it appears, and at the state right after the button was tapped.
TEST_F(ResumeTest, TheStartOffersTheBattleAndItsResumeButtonCatchesUp) {
  constexpr long kFrame = 333;
  fs::path save = Killed("offered", kFrame);
  Outcome reference = InChild(
      {"--save", Save("reference").string(), "--dump-at-frame", std::to_string(kFrame)}, kBattle);
  ASSERT_FALSE(reference.out.empty()) << reference.err;
  const json expected = Lines(reference.out).back();

  engine::Engine engine;
  Options options;
  options.savePath = save.string();
  AppSetup setup = SetUpEngine(engine, options);
  ASSERT_TRUE(setup.fatal.empty());
  ASSERT_TRUE(engine.LoadSceneNow(kStartSceneName));
  std::ostringstream out, err;
  // Set before the offer is made, so that a notice raised while the journal is examined also lands
  // in err, which must be empty at the end.
  BattleJournal::Of(engine)->SetNoticeHandler([&err](const std::string& line) { err << line; });
  ASSERT_TRUE(OfferResume(engine));
  Harness harness(engine, out, err);
  ASSERT_TRUE(harness.RunLine("frames 3", 1));
  EXPECT_EQ(harness.Dump()["scene"], "MenuAncient") << "the menu opens behind the offer";
  EXPECT_FALSE(engine.Find("ResumeOffer/Question")) << "not before the start-up is over";
  // Waits for at most 1200 steps of 1/60 s, that is 20 seconds of game time, and stops as soon as
  // the question is there. The bound keeps a question that never comes from hanging the test.
  for (int frame = 0; frame < 1200 && !engine.Find("ResumeOffer/Question"); ++frame)
    engine.Step(1.0 / 60);
  ASSERT_TRUE(harness.RunLine("tap ResumeOffer/Question/Panel/Resume", 2)) << err.str();
  json got = harness.Dump();
  EXPECT_EQ(err.str(), "");
  // Replay has to stop exactly at the frame of the kill, neither short of it nor beyond.
  EXPECT_EQ(got["journal"]["frame"], kFrame);
  EXPECT_EQ(got["scene"], "Forest");
  for (const char* section : {"hero", "enemies", "board"})
    EXPECT_EQ(got[section], expected[section]) << section;
  EXPECT_FALSE(engine.Find("ResumeOffer"));
  EXPECT_FALSE(engine.Audio().Hushed());
}

TEST_F(ResumeTest, FinishingOrLeavingTheBattleLeavesNothingToResume) {
  struct Case {
    const char* name;
    const char* ending;
  };
  // In the last case the reload starts a fresh battle, which must then be left as well before the
  // journal can be empty.
  const Case cases[] = {
      {"won", "bot 30\nwait 5\n"},
      {"left for the map", "call GameManager.LoadLevel 0\nframes 2\n"},
      {"played again",
       "call GameManager.ReloadLevel\nframes 2\ncall GameManager.LoadLevel 0\nframes 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path save = Save(c.name);
    Outcome ended = InProcess({"--save", save.string(), "--online"},
                              std::string(kBattle) + c.ending + "dump\n");
    ASSERT_EQ(ended.status, 0) << ended.err;
    // Checked twice: the run that ended the battle already sees no rows, and a new launch told to
    // resume stays silent and shows the menu.
    EXPECT_EQ(Lines(ended.out).back()["journal"]["rows"], 0);
    Outcome relaunched = InProcess({"--save", save.string()}, "resume\nframes 2\ndump\n");
    ASSERT_EQ(relaunched.status, 0) << relaunched.err;
    EXPECT_EQ(relaunched.err, "");
    EXPECT_EQ(Lines(relaunched.out).back()["scene"], "MenuAncient");
  }
}

// Edits the save between two runs. On success error stays null, which sqlite3_free accepts.
void Execute(const fs::path& save, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

TEST_F(ResumeTest, AJournalThatCannotBeReplayedIsDroppedWithOneLineAndTheMenuOpens) {
  const fs::path otherLevels = dir_ / "levels.json";
  {
    std::ifstream shipped(fs::path(HEXFRAY_SOURCE_DIR) / "assets" / "levels.json");
    json set = json::parse(shipped);
    // Only level 5 is altered, the one kBattle plays, so the set still parses and differs in
    // nothing but that level's turn limit.
    for (json& level : set["levels"])
      if (level["Index"] == 5) level["MaxTurns"] = 13;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run opens it.
    std::ofstream(otherLevels) << set.dump();
  }
  struct Case {
    const char* name;
    std::string damage;  // SQL run on the killed save
    std::vector<std::string> args;
    std::string reason;
  };
  // The seq column counts from zero and the messages count from one: damage at seq 3 is reported
  // as row 4, and a missing seq 1 as the second row. The row at seq 0 carries the game's version,
  // which is why the third case rewrites that one.
  const std::vector<Case> cases = {
      {"damaged row", "UPDATE journal SET row = 'x 1 2' WHERE seq = 3", {}, "its row 4 is damaged"},
      {"missing row", "DELETE FROM journal WHERE seq = 1", {}, "its second row is damaged"},
      {"newer game",
       "UPDATE journal SET row = replace(row, '\"version\":\"1.0.0\"', '\"version\":\"9.0.0\"')"
       " WHERE seq = 0",
       {},
       "it was played by version 9.0.0 of the game, this is 1.0.0"},
      {"other level set", "", {"--levels", otherLevels.string()}, "the levels have changed since"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frame 400 lies well inside the battle, since the first test demands more than 600 frames of
    // the same script.
    fs::path save = Killed(c.name, 400);
    if (!c.damage.empty()) Execute(save, c.damage);
    std::vector<std::string> args = {"--save", save.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome relaunched = InProcess(args, "resume\nframes 2\ndump\n");
    ASSERT_EQ(relaunched.status, 0) << relaunched.err;
    // Compares the whole error output, so a second line or a repeated notice fails too.
    EXPECT_EQ(relaunched.err,
              "The unfinished battle cannot be resumed (" + c.reason + "); it was dropped.\n");
    json d = Lines(relaunched.out).back();
    EXPECT_EQ(d["scene"], "MenuAncient");
    EXPECT_EQ(d["journal"]["rows"], 0);
    // Runs without the case's extra arguments. With the shipped levels back in place, silence
    // shows that the first relaunch removed the journal and did not merely refuse it.
    Outcome again = InProcess({"--save", save.string()}, "resume\nframes 2\n");
    EXPECT_EQ(again.err, "") << "the dropped journal is gone for good";
  }
}

}  // namespace
