/*
 * Runs the whole game headless against damaged, foreign or endangered save files, and plays a
 * battle on a tiny disk to check that its saving holds out. The fixture points XDG_DATA_HOME at a
 * temporary folder, so the game's default save lands there too. The first test empties that folder
 * for each case, prepares files, runs the app and compares its exit code, its error text and the
 * files left. The second drives an engine directly, watches the log after each frame, then closes
 * the engine and opens the save again to look for the win.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "app/App.h"
#include "app/Harness.h"
#include "engine/PlayerPrefs.h"
#include "engine/SqliteStore.h"
#include "level/BattleJournal.h"
#include "progression/SaveKeys.h"
#include "tests/SmallDisk.h"
#include "tests/TestTemp.h"

namespace {

namespace fs = std::filesystem;

// sqlite3_open creates the file when there is none, but not its folder, which has to exist.
// Closing the last connection to a database in WAL mode folds the log into it and deletes the log,
// so one file remains.
void Sql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A save of the game with coins in it, handed back open: while it is, the log holds the commit
// as a killed run leaves it.
engine::PlayerPrefs SaveWithCoins(const fs::path& file) {
  // The handle decides how long the save stays open. A caller that drops the result closes the
  // save within that statement, while one that keeps it can still copy the log beside it.
  engine::PlayerPrefs prefs;
  EXPECT_EQ(engine::AttachSave(prefs, file).message, "");
  prefs.SetInt(SaveKeys::LastC, 5000);
  EXPECT_TRUE(prefs.Commit());
  return prefs;
}

// Every file in `dir` and below with its bytes; an aside copy's time stamp reads "STAMP".
std::map<std::string, std::string> Files(const fs::path& dir) {
  // Takes in the optional counter but stops before a file suffix:
  // "save.db.corrupt-12345678-123456-2-wal" becomes "save.db.corrupt-STAMP-wal", so a kept log
  // stays distinct from its kept save.
  static const std::regex kStamp(R"(corrupt-\d{8}-\d{6}(-\d+)?)");
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // A symbolic link to a file is no directory, so it is listed under its own name with the bytes
    // of its target.
    if (entry.is_directory()) continue;
    const std::string name = entry.path().lexically_relative(dir).string();
    files[std::regex_replace(name, kStamp, "corrupt-STAMP")] = ReadBytes(entry.path());
  }
  return files;
}

// The map yields its keys in ascending order, so the lists compared with this result must be
// sorted the same way.
std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files)
    names.push_back(name);
  return names;
}

class SaveFaultsTest : public ::testing::Test {
 protected:
  // The game's own save path is dir/hexfray/save.db while the test runs.
  void SetUp() override {
    // The value is copied into a string before setenv runs, because changing the variable may
    // invalidate the pointer from getenv.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg) xdg_ = xdg;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  void TearDown() override {
    if (xdg_) {
      setenv("XDG_DATA_HOME", xdg_->c_str(), 1);
    } else {
      // A variable that was unset has to be removed again. Setting it to an empty string would
      // leave a different environment for later tests.
      unsetenv("XDG_DATA_HOME");
    }
  }

  ScopedTempDir temp{"hexfray-save-faults"};
  // Members are initialised in the order they are declared, so temp must come before dir, and dir
  // before the two paths built from it.
  const fs::path dir = temp.Path();
  const fs::path own = dir / "hexfray" / "save.db";
  const fs::path named = dir / "mine.db";
  std::optional<std::string> xdg_;
};

// The probes of a hostile player, each with what the run must say, its exit code and the files
// it must leave: a damaged save at the game's own path is kept aside for a fresh one, anything
// else that is no save is refused untouched, and a picture never goes over the save.
TEST_F(SaveFaultsTest, EachBadSaveOrPictureTargetEndsAsItSays) {
  const auto zeroFirstBytes = [](const fs::path& file) {
    // The returned handle is dropped, so the save is closed before its bytes are read. Overwriting
    // the file while it was open could be undone by the closing connection.
    SaveWithCoins(file);
    std::string bytes = ReadBytes(file);
    // An SQLite file opens with a 16-byte signature. Only that is wiped, the rest of the save
    // stays in place.
    std::fill(bytes.begin(), bytes.begin() + 16, '\0');
    WriteBytes(file, bytes);
  };
  const auto randomBytes = [](const fs::path& file) {
    std::string bytes(5000, '\0');
    // The fixed seed gives the same 5000 bytes in each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (char& c : bytes)
      c = static_cast<char>(random());
    WriteBytes(file, bytes);
  };
  // A case is prepared in an empty folder. `said` need only occur somewhere in the error text,
  // while `left` must name exactly the files present afterwards, in sorted order.
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::vector<std::string> args;
    int code;
    std::string said;
    std::vector<std::string> left;  // every file afterwards (when refused: byte for byte)
  };
  const std::string ownCopy = "hexfray/save.db.corrupt-STAMP";
  const Case cases[] = {
      {"a save at the game's own path with its first bytes zeroed",
       [&] { zeroFirstBytes(own); },
       {},
       0,
       "could not be read (it holds something that is not a save); it was kept as",
       {"hexfray/save.db", ownCopy}},
      {"random bytes at the game's own path",
       [&] { randomBytes(own); },
       {},
       0,
       "could not be read (it holds something that is not a save); it was kept as",
       {"hexfray/save.db", ownCopy}},
      {"another program's database at the game's own path",
       [&] {
         fs::create_directories(own.parent_path());
         Sql(own, "PRAGMA application_id = 7; CREATE TABLE scores(n)");
       },
       {},
       0,
       "could not be read (it is a database of another program); it was kept as",
       {"hexfray/save.db", ownCopy}},
      {"a save named with --save with its first bytes zeroed",
       [&] { zeroFirstBytes(named); },
       {"--save", named.string()},
       2,
       "The save path \"" + named.string() +
           "\" holds something that is not a save; it was left untouched.",
       {"mine.db"}},
      {"another program's database in WAL mode named with --save",
       [&] { Sql(named, "PRAGMA journal_mode = WAL; CREATE TABLE scores(n)"); },
       {"--save", named.string()},
       2,
       "is a database of another program; it was left untouched.",
       {"mine.db"}},
      {"a picture over the save",
       [&] { SaveWithCoins(named); },
       {"--save", named.string(), "--screenshot", named.string()},
       2,
       "hexfray: --screenshot \"" + named.string() +
           "\" names the save; a picture is never written over it.",
       {"mine.db"}},
      {"a picture over the game's own save, by another name",
       [&] {
         SaveWithCoins(own);
         // The link's path differs from the save's, so comparing the two paths as text would not
         // notice that they are one file.
         fs::create_symlink(own, dir / "shot.png");
       },
       {"--screenshot", (dir / "shot.png").string()},
       2,
       "names the save; a picture is never written over it.",
       {"hexfray/save.db", "shot.png"}},
      {"a picture over the save's log",
       [] {},
       {"--save", named.string(), "--screenshot", named.string() + "-wal"},
       2,
       "names a file of the save \"" + named.string() + "\"; a picture is never written over it.",
       {}},
      {"a picture over another database",
       [&] { Sql(dir / "scores.db", "CREATE TABLE scores(n)"); },
       {"--save", named.string(), "--screenshot", (dir / "scores.db").string()},
       2,
       "names a database; a picture is never written over it.",
       {"scores.db"}},
      {"a damaged log beside the save",
       [&] {
         // This handle must stay open until the log has been copied. Closing it would move the
         // commits into save.db and leave no log to damage.
         engine::PlayerPrefs open = SaveWithCoins(dir / "live" / "save.db");
         open.SetInt(SaveKeys::LastLevel, 3);  // a commit behind the damaged one
         ASSERT_TRUE(open.Commit());
         fs::copy_file(dir / "live" / "save.db", named);
         std::string wal = ReadBytes(dir / "live" / "save.db-wal");
         // A WAL file has a 32-byte header and 24 bytes before each page, so offset 156 lies in
         // the first frame's page data. The flipped bits break that frame's checksum, and SQLite's
         // recovery stops there, before the later commit.
         wal[32 + 24 + 100] ^= 0x5a;
         WriteBytes(named.string() + "-wal", wal);
         // Assigning an empty object lets go of the live save before its folder is deleted.
         open = engine::PlayerPrefs();
         fs::remove_all(dir / "live");
       },
       {"--save", named.string()},
       0,
       "could not be read back (the log beside it, \"" + named.string() + "-wal\", is damaged)",
       {"mine.db", "mine.db.corrupt-STAMP", "mine.db.corrupt-STAMP-wal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.prepare();
    const std::map<std::string, std::string> before = Files(dir);

    std::vector<std::string> args = {"--headless", "--script", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::istringstream script("frames 1\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunApp(args, script, out, err), c.code) << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    const std::map<std::string, std::string> after = Files(dir);
    EXPECT_EQ(Names(after), c.left);
    // Exit code 0 means the run went on and may have written to its save, so contents are compared
    // only for refusals.
    if (c.code == 2) {
      EXPECT_TRUE(after == before) << "a refused run writes nothing";
    }
  }
}

// A battle commits every frame. Played from the map to its win on a disk of 2 MB, every commit
// goes through, the log never takes more than its bound, and the win is in the save afterwards.
TEST_F(SaveFaultsTest, ABattleOnASmallDiskIsSavedToItsEnd) {
  // With level 4 as the last one won, level 5 is open on the map. The closing expectation requires
  // that no battle is still being recorded.
  constexpr const char* kFromTheMap =
      "pref PlayCount int 2\n"
      "pref LastLevel int 4\n"
      "scene Start\n"
      "frames 2\n"
      "wait 2.1\n"
      "tap HouseAdvert/Panel\n"
      "tap Canvas/HomePage/Play\n"
      "wait 3\n"
      "tap Canvas/Map/Content/Level5\n"
      "tap Canvas/LevelInfo/Play\n"
      "frames 2\n"
      "wait 2\n"
      "bot 200 3\n"
      "wait 5\n"
      "expect /journal/state \"idle\"\n";
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  // The disk holds 2 << 20 = 2097152 bytes. The callback gathers its faults in a string, where
  // empty means success; no value at all means the disk could not be set up.
  const std::optional<std::string> found = OnSmallDisk(disk, 2 << 20, [&]() -> std::string {
    const fs::path save = disk / "save.db", wal = save.string() + "-wal";
    std::string faults;
    {
      // The inner block destroys the engine before the save is opened again below, so the second
      // reading does not share the first one's connection.
      engine::Engine engine;
      Options options;
      options.savePath = save.string();
      options.online = false;
      const AppSetup setup = SetUpEngine(engine, options);
      if (!setup.fatal.empty() || !setup.notices.empty()) return "the save did not open";
      std::uintmax_t longest = 0;
      std::uint64_t recorded = 0;
      bool failed = false;
      const engine::Lifetime watcher;
      engine.AddEndOfFrameHook(watcher, [&] {
        std::error_code ec;
        longest = std::max(longest, fs::exists(wal) ? fs::file_size(wal, ec) : 0);
        // Kept once true, so a failed commit still counts if a later one succeeds.
        failed = failed || engine.Prefs().SavingFails();
        BattleJournal* journal = BattleJournal::Of(engine);
        // There may be no journal outside a battle, and recording is over by the end of the
        // script, so the highest frame number is remembered here.
        if (journal && journal->Recording()) recorded = std::max(recorded, journal->Frame());
      });
      std::istringstream script(kFromTheMap);
      std::ostringstream out, err;
      if (Harness(engine, out, err).Run(script, "battle") != 0) faults += err.str();
      // A battle that ended early would stay within the disk and log bounds without putting them
      // to the test.
      if (recorded < 1000)
        faults += "the battle was over after " + std::to_string(recorded) + " frames; ";
      if (failed) faults += "a commit failed; ";
      if (longest > engine::SqliteStore::kWalLimitBytes) {
        faults += "the log took " + std::to_string(longest) + " bytes; ";
      }
    }
    engine::PlayerPrefs again;
    if (!engine::AttachSave(again, save).message.empty()) faults += "the save did not open again; ";
    // Zero stars is what a level that was not won reads as, so any star proves the win reached the
    // file.
    if (again.GetInt(SaveKeys::LevelStars(5)) == 0) faults += "the win was not saved; ";
    return faults;
  });
  if (!found) GTEST_SKIP() << "no file system can be mounted here (that takes root)";
  EXPECT_EQ(*found, "");
}

}  // namespace
