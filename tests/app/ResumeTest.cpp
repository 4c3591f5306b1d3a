#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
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
#include "engine/Services.h"
#include "level/BattleJournal.h"
#include "level/JournalRows.h"
#include "level/SceneList.h"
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

// Level 5 with two long pauses, the pause panel's Resume between them: most frames stand still.
constexpr const char* kPausedBattle =
    "seed 11\n"
    "level 5\n"
    "wait 2\n"
    "bot 4 3\n"
    "tap Canvas/PauseButton\n"
    "frames 3600\n"
    "tap Canvas/PausePanel/Resume\n"
    "bot 3 3\n"
    "tap Canvas/PauseButton\n"
    "frames 1200\n";
constexpr long kPausedFrames = 3600 + 1200;
// Level 5 paused by the page going out of sight, and left hidden: a phone may end it so.
constexpr const char* kHiddenBattle =
    "seed 11\n"
    "level 5\n"
    "wait 2\n"
    "bot 4 3\n"
    "hide\n"
    "frames 600\n";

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

  void ExpectResumesAsNeverKilled(const char* battle, int kills = 20);
  // The game started on `save` as a player starts it: the start scene, the offer once the
  // start-up is over, and its Resume pressed. The dump after it; `err` gets any line told.
  json ResumedAtTheStart(const fs::path& save, std::string& err);

  // Must stay above dir_, because members are initialised in the order of their declaration and
  // dir_ takes its path from here.
  ScopedTempDir temp_{"hexfray-resume"};
  const fs::path dir_ = temp_.Path();
};

// What a resumed battle must show as the uninterrupted one did.
// The journal itself may hold one row more: the lift of a finger the kill left on the screen.
constexpr const char* kCompared[] = {"hero",  "enemies", "board", "prefs",
                                     "level", "frame",   "time",  "behaviours"};

// Kills at frames drawn from a fixed seed, each resumed in a fresh run. Every run, the
// uninterrupted one included, plays on a save of its own and is looked at only once: a dump
// starts what the frame made, so a run dumped earlier would no longer be the one never looked at.
void ResumeTest::ExpectResumesAsNeverKilled(const char* battle, int kills) {
  Outcome whole = InProcess({"--save", Save("whole").string()}, std::string(battle) + "dump\n");
  ASSERT_EQ(whole.status, 0) << whole.err;
  const long frames = Lines(whole.out).back()["journal"]["frame"];
  ASSERT_GT(frames, 600) << "the scripted battle should run over several turns";

  std::mt19937 pick(20261223);
  std::uniform_int_distribution<long> at(1, frames);
  for (int i = 0; i < kills; ++i) {
    const long frame = at(pick);
    const std::string run = std::to_string(i);
    SCOPED_TRACE("killed at frame " + std::to_string(frame));
    Outcome reference = InChild(
        {"--save", Save("reference" + run).string(), "--dump-at-frame", std::to_string(frame)},
        battle);
    ASSERT_TRUE(WIFEXITED(reference.status)) << reference.err;
    const json expected = Lines(reference.out).back();
    fs::path save = Killed("killed" + run, frame, battle);
    Outcome resumed = InProcess({"--save", save.string()}, "resume\ndump\n");
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.err, "");
    json got = Lines(resumed.out).back();
    for (const char* section : kCompared)
      EXPECT_EQ(got[section], expected[section]) << section;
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

// The kill waits for its frame to be on disk: while another program holds the save nothing
// is, and a kill then would leave a journal far behind the frame the test asked for.
TEST_F(ResumeTest, NoKillWhileTheAskedFrameIsNotSaved) {
  const fs::path save = Save("held");
  ASSERT_EQ(InProcess({"--save", save.string()}, "quit\n").status, 0);
  const int held = open(save.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  Outcome run = InChild({"--save", save.string(), "--kill-at-frame", "60"}, kBattle);
  close(held);
  EXPECT_TRUE(WIFEXITED(run.status)) << "status " << run.status << ": " << run.err;
}

TEST_F(ResumeTest, ABattleKilledWhilePausedOrAfterAPauseResumesToTheSameDump) {
  ExpectResumesAsNeverKilled(kPausedBattle, 8);
}

// The pause a hidden page asks for is the player's press, kept in the journal: a battle
// ended while hidden comes back paused as it was left, not played on from before the pause.
TEST_F(ResumeTest, ABattleEndedWhileItsPageWasHiddenResumesPausedAsItWasLeft) {
  ExpectResumesAsNeverKilled(kHiddenBattle, 4);
}

// Counts the frames the engine runs, from its first one on.
class FrameCounter : public engine::Behaviour {
 public:
  long frames = 0;
  void Awake() override { gameObject().DontDestroyOnLoad(); }
  void Update() override { ++frames; }
};

// However long the battle stood paused, a resume runs little more than the frames it was played
// in: a paused stretch is caught up at once, and the result is still the very battle.
TEST_F(ResumeTest, APausedStretchIsCaughtUpWithoutPlayingItFrameByFrame) {
  Outcome whole =
      InProcess({"--save", Save("whole").string()}, std::string(kPausedBattle) + "dump\n");
  ASSERT_EQ(whole.status, 0) << whole.err;
  const long frames = Lines(whole.out).back()["journal"]["frame"];
  ASSERT_GT(frames, kPausedFrames);
  fs::path save = Killed("paused", frames, kPausedBattle);

  engine::Engine engine;
  Options options;
  options.savePath = save.string();
  ASSERT_TRUE(SetUpEngine(engine, options).fatal.empty());
  FrameCounter& counter = engine.CreateObject("Counter").AddComponent<FrameCounter>();
  engine.FlushAwake();
  BattleJournal& journal = *BattleJournal::Of(engine);
  std::string dropped;
  ASSERT_TRUE(journal.HasBattleToResume(dropped)) << dropped;
  ASSERT_TRUE(journal.Resume(dropped)) << dropped;
  EXPECT_EQ(journal.Frame(), static_cast<std::uint64_t>(frames));
  EXPECT_EQ(engine.GameClock().TimeScale(), 0) << "paused as it was left";
  EXPECT_LT(counter.frames, frames - kPausedFrames + 200);
}

json ResumeTest::ResumedAtTheStart(const fs::path& save, std::string& err) {
  engine::Engine engine;
  Options options;
  options.savePath = save.string();
  AppSetup setup = SetUpEngine(engine, options);
  EXPECT_TRUE(setup.fatal.empty());
  EXPECT_TRUE(engine.LoadSceneNow(SceneList::kStartName));
  std::ostringstream out, told;
  BattleJournal::Of(engine)->SetNoticeHandler([&told](const std::string& line) { told << line; });
  EXPECT_TRUE(OfferResume(engine)) << "the battle is offered";
  Harness harness(engine, out, told);
  EXPECT_TRUE(harness.RunLine("frames 3", 1));
  EXPECT_EQ(harness.Dump()["scene"], std::string(SceneList::kMenuName))
      << "the menu opens behind the offer";
  EXPECT_FALSE(engine.Find("ResumeOffer/Question")) << "not before the start-up is over";
  for (int frame = 0; frame < 1200 && !engine.Find("ResumeOffer/Question"); ++frame)
    engine.Step(engine::kFixedStep);
  // The chains and blows caught up on are neither heard nor felt.
  std::vector<int> pulses;
  engine.Platform().Vibration().SetMotor([&pulses](int ms) { pulses.push_back(ms); });
  EXPECT_TRUE(harness.RunLine("tap ResumeOffer/Question/Panel/Resume", 2));
  EXPECT_THAT(pulses, ::testing::IsEmpty());
  engine.Platform().Vibration().SetMotor(nullptr);  // as the run that was never killed had none
  json got = harness.Dump();
  EXPECT_FALSE(engine.Find("ResumeOffer"));
  EXPECT_FALSE(engine.Audio().Hushed());
  err = told.str();
  return got;
}

TEST_F(ResumeTest, TheStartOffersTheBattleAndItsResumeButtonCatchesUp) {
  constexpr long kFrame = 333;
  fs::path save = Killed("offered", kFrame);
  Outcome reference = InChild(
      {"--save", Save("reference").string(), "--dump-at-frame", std::to_string(kFrame)}, kBattle);
  ASSERT_FALSE(reference.out.empty()) << reference.err;
  const json expected = Lines(reference.out).back();
  std::string err;
  json got = ResumedAtTheStart(save, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(got["journal"]["frame"], kFrame);
  EXPECT_EQ(got["scene"], "Forest");
  for (const char* section : {"hero", "enemies", "board"})
    EXPECT_EQ(got[section], expected[section]) << section;
}

// Every way a player opens a battle, from the launch on: the battle of `opening` is the one
// killed. What comes before it may hold a battle of its own (`earlier`), which must have ended
// or been left by then.
struct Route {
  const char* name;
  const char* player;   // the save before the launch
  const char* earlier;  // all of an earlier battle, or nothing
  const char* opening;  // the controls that open the battle killed
  const char* play;
  const char* scene;
  int level;
  bool tournament;
};

constexpr const char* kReturningPlayer =
    "pref PlayCount int 2\n"
    "pref LastLevel int 6\n";
constexpr const char* kLaunch =
    "scene Start\n"
    "frames 2\n"
    "wait 2.1\n"
    "tap HouseAdvert/Panel\n";
constexpr const char* kMapToLevel7 =
    "tap Canvas/HomePage/Play\n"
    "wait 3\n"
    "tap Canvas/Map/Content/Level7\n"
    "tap Canvas/LevelInfo/Play\n"
    "frames 2\n";
constexpr const char* kShortChains =
    "wait 2\n"
    "bot 7 3\n"
    "wait 1\n";

const Route kRoutes[] = {
    {"the map's button and Play", kReturningPlayer, "", kMapToLevel7, kShortChains, "Marsh", 7,
     false},
    {"the first play", "", "",
     "tap Canvas/HomePage/Play\n"
     "frames 2\n",
     "wait 3\n"
     "bot 3 3\n"
     "wait 1\n",
     "Forest", 1, false},
    {"the tournament", kReturningPlayer, "",
     "tap Canvas/HomePage/Tournament\n"
     "frames 2\n",
     kShortChains, "Forest", 7, true},
    {"a replay from the pause panel", kReturningPlayer,
     "tap Canvas/HomePage/Play\n"
     "wait 3\n"
     "tap Canvas/Map/Content/Level7\n"
     "tap Canvas/LevelInfo/Play\n"
     "frames 2\n"
     "wait 1\n"
     "tap Canvas/PauseButton\n",
     "tap Canvas/PausePanel/Replay\n"
     "frames 2\n",
     kShortChains, "Marsh", 7, false},
    {"the next level after a win",
     "pref PlayCount int 2\n"
     "pref LastLevel int 4\n",
     "tap Canvas/HomePage/Play\n"
     "wait 3\n"
     "tap Canvas/Map/Content/Level5\n"
     "tap Canvas/LevelInfo/Play\n"
     "frames 2\n"
     "wait 2\n"
     "bot 30\n",
     // The interstitial closes, the offline way on waits ten seconds, and an odd play count
     // puts five seconds before the launch.
     "wait 6\n"
     "tap Canvas/WinPanel/NextButton\n"
     "wait 14\n"
     "tap Canvas/Map/Content/Level6\n"
     "tap Canvas/LevelInfo/Play\n"
     "wait 6\n",
     "wait 2\n"
     "bot 14 3\n"
     "wait 1\n",
     "Marsh", 6, false},
};

// Killed at frames drawn from a fixed seed within the battle the route opens, each relaunch is
// offered the battle and resumes it to the dump of a run never killed.
TEST_F(ResumeTest, ABattleOpenedAnyWayIsOfferedAfterAKillAndResumesAsNeverKilled) {
  std::mt19937 pick(20260101);
  int runs = 0;
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    // The dumps mark where the earlier battle's stretch begins and ends; every run of the route
    // runs them, so that all play the same.
    const std::string script = std::string(route.player) + kLaunch + "dump\n" + route.earlier +
                               "dump\n" + route.opening + route.play + "dump\n";
    Outcome whole = InProcess({"--save", Save("whole" + std::to_string(++runs)).string()}, script);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<json> marks = Lines(whole.out);
    ASSERT_EQ(marks.size(), 3u);
    const json& battle = marks[2]["journal"];
    ASSERT_EQ(battle["state"], "recording");
    EXPECT_EQ(battle["scene"], route.scene);
    EXPECT_EQ(battle["level"], route.level);
    EXPECT_EQ(battle["tournament"], route.tournament);
    // Any earlier battle lasted less than its stretch, so a later frame is this battle's.
    const long earlier = marks[1]["frame"].get<long>() - marks[0]["frame"].get<long>();
    const long frames = battle["frame"];
    ASSERT_GT(frames, earlier + 120) << "the battle should outlast the one before it";
    std::uniform_int_distribution<long> at(earlier + 1, frames);
    for (int i = 0; i < 4; ++i) {
      const long frame = at(pick);
      SCOPED_TRACE("killed at frame " + std::to_string(frame));
      const std::string run = std::to_string(++runs);
      Outcome reference = InChild(
          {"--save", Save("reference" + run).string(), "--dump-at-frame", std::to_string(frame)},
          script);
      ASSERT_TRUE(WIFEXITED(reference.status)) << reference.err;
      json expected = Lines(reference.out).back();
      ASSERT_EQ(expected["journal"]["frame"], frame);
      fs::path save = Killed("killed" + run, frame, script.c_str());
      std::string err;
      json got = ResumedAtTheStart(save, err);
      EXPECT_EQ(err, "");
      EXPECT_EQ(got["scene"], route.scene);
      // The relaunch's journal may hold one row more: the lift of a finger the kill left down.
      for (json* journal : {&got["journal"], &expected["journal"]})
        journal->erase("rows");
      EXPECT_EQ(got["journal"], expected["journal"]);
      for (const char* section : {"hero", "enemies", "board", "prefs", "level", "lesson", "record",
                                  "ui", "animators", "behaviours"})
        EXPECT_EQ(got[section], expected[section]) << section;
    }
  }
}

TEST_F(ResumeTest, FinishingOrLeavingTheBattleLeavesNothingToResume) {
  struct Case {
    const char* name;
    const char* ending;
  };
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
    EXPECT_EQ(Lines(ended.out).back()["journal"]["rows"], 0);
    Outcome relaunched = InProcess({"--save", save.string()}, "resume\nframes 2\ndump\n");
    ASSERT_EQ(relaunched.status, 0) << relaunched.err;
    EXPECT_EQ(relaunched.err, "");
    EXPECT_EQ(Lines(relaunched.out).back()["scene"], std::string(SceneList::kMenuName));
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
    for (json& level : set["levels"])
      if (level["Index"] == 5) level["MaxTurns"] = 13;
    std::ofstream(otherLevels) << set.dump();
  }
  struct Case {
    const char* name;
    std::string damage;  // SQL run on the killed save
    std::vector<std::string> args;
    std::string reason;
  };
  // The header's starting store and time scale, as the game writes them.
  auto inHeader = [](const std::string& from, const std::string& to) {
    return "UPDATE journal SET row = replace(row, '" + from + "', '" + to + "') WHERE seq = 0";
  };
  const std::string running = "\"timeScale\":1065353216";
  const std::string didNotPlay = "it did not play the same way again";
  const std::vector<Case> cases = {
      {"damaged row", "UPDATE journal SET row = 'x 1 2' WHERE seq = 3", {}, "its row 4 is damaged"},
      {"missing row", "DELETE FROM journal WHERE seq = 1", {}, "its second row is damaged"},
      {"newer game",
       inHeader("\"version\":\"" + GameVersion() + "\"", "\"version\":\"9.0.0\""),
       {},
       "it was played by version 9.0.0 of the game, this is " + GameVersion()},
      {"other level set", "", {"--levels", otherLevels.string()}, "the levels have changed since"},
      {"endless frame count",
       "UPDATE journal SET row = '18446744073709551615 0' WHERE seq = 1",
       {},
       "it claims 18446744073709551615 frames, more than a battle lasts"},
      {"a million frames claimed",
       "UPDATE journal SET row = '1000000 0' WHERE seq = 1",
       {},
       didNotPlay},
      {"a row past the last frame",
       "UPDATE journal SET row = '100 0' WHERE seq = 1",
       {},
       "its row 4 is damaged"},
      {"a check that differs",
       "UPDATE journal SET row = '60 = 0' WHERE row LIKE '60 = %'",
       {},
       didNotPlay},
      {"a saved value of another kind",
       inHeader("\"prefs\":[", "\"prefs\":[[\"LastC\",\"s\",\"lots\"],"),
       {},
       "its first row holds \"LastC\" as text, which the game keeps as integer"},
      {"no number for a time scale",
       inHeader(running, "\"timeScale\":2143289344"),
       {},
       "its time scale is none the game sets"},
      {"an endless time scale",
       inHeader(running, "\"timeScale\":2139095040"),
       {},
       "its time scale is none the game sets"},
      {"a huge time scale",
       inHeader(running, "\"timeScale\":2130692510"),
       {},
       "its time scale is none the game sets"},
      {"half speed",
       inHeader(running, "\"timeScale\":1056964608"),
       {},
       "its time scale is none the game sets"},
  };
  constexpr long kKilledAt = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path save = Killed(c.name, kKilledAt);
    if (!c.damage.empty()) Execute(save, c.damage);
    std::vector<std::string> args = {"--save", save.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome relaunched = InProcess(args, "resume\nframes 2\ndump\n");
    ASSERT_EQ(relaunched.status, 0) << relaunched.err;
    EXPECT_EQ(relaunched.err,
              "The unfinished battle cannot be resumed (" + c.reason + "); it was dropped.\n");
    json d = Lines(relaunched.out).back();
    EXPECT_EQ(d["scene"], std::string(SceneList::kMenuName));
    EXPECT_EQ(d["journal"]["rows"], 0);
    EXPECT_LE(d["frame"].get<long>(), kKilledAt + long{JournalRows::kCheckEvery} + 2)
        << "dropped within a second of play past its last true frame";
    Outcome again = InProcess({"--save", save.string()}, "resume\nframes 2\n");
    EXPECT_EQ(again.err, "") << "the dropped journal is gone for good";
  }
}

}  // namespace
