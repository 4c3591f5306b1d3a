/*
 * Checks how player preferences and a battle journal survive in an SQLite file, through normal
 * use, kills, damage, locks, full disks and missing permissions. Most tests attach a PlayerPrefs
 * to a path, change values, commit, and let the object go before attaching again, because an
 * attached save is locked against a second one. A separate raw connection, or plain byte edits,
 * shape the file in between. Parameterised suites feed tables of damaged files and bad rows
 * through one test body each. Work that needs a process to die or lose root rights runs in a
 * forked child that reports through a pipe.
 */
#include "engine/SqliteStore.h"

#include "tests/SmallDisk.h"
#include "tests/TestTemp.h"
#include "tests/engine/FaultyVfs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <regex>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A second connection, to look at and damage the file behind the store's back.
class RawDb {
 public:
  // SQLite creates a missing file on the first write, so the same class also makes foreign
  // databases from nothing. A temporary such as RawDb(f).Exec(...) closes at the end of its
  // statement; if it was the last connection to a WAL database, that close also folds the log into
  // the main file.
  explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  // The string may hold several statements separated by semicolons; sqlite3_exec runs them in turn
  // and stops at the first error.
  void Exec(const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
  }
  // Gives the first column of the first row as text, so a count of 101 is compared as "101". A
  // query that fails to prepare or yields no row gives an empty string. The column must not be
  // NULL, since the text is taken from a plain char pointer.
  std::string One(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    std::string text;
    // After a failed prepare the statement stays null; finalizing a null statement is harmless, so
    // both outcomes share one way out.
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

// The save lies in a folder that does not exist at first. Attaching creates it, but a test that
// writes the file itself must create the folder before.
class SqliteStoreTest : public ::testing::Test {
 protected:
  // Expects a clean open with no message. The returned object keeps the save open and locked until
  // it is destroyed, so callers put it in a block or use it as a temporary before opening the file
  // again.
  PlayerPrefs Reopen() {
    PlayerPrefs prefs;
    EXPECT_EQ(AttachSave(prefs, file_).message, "");
    EXPECT_TRUE(prefs.HasStorage());
    return prefs;
  }

  // The parent folder must exist, or the directory iterator throws.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      const std::string name = entry.path().filename().string();
      // The optional last group is the counter that tells apart files set aside within one second.
      // The whole name has to match, so a companion ending in "-wal" is not counted and the result
      // has one entry per save set aside.
      static const std::regex kAside(R"(save\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
      if (std::regex_match(name, kAside)) found.push_back(entry.path());
    }
    // A directory is listed in no fixed order.
    std::sort(found.begin(), found.end());
    return found;
  }

  // Members are initialised in the order they are declared, so the folder has to come before the
  // two paths built from it.
  ScopedTempDir temp_{"hexfray-save"};
  const fs::path dir_ = temp_.Path();
  const fs::path file_ = dir_ / "nested" / "save.db";
};

TEST_F(SqliteStoreTest, ValuesSurviveReopenBitForBit) {
  // A NaN with a payload of its own: a store that went through decimal text or a wider type could
  // hand back a different NaN.
  const float nan = std::bit_cast<float>(std::uint32_t{0x7fc01234});
  // The s suffix builds a std::string of the literal's full length; from a plain char pointer the
  // text would end at the embedded nul.
  const std::string text = "quote \" apostrophe ' ドラゴン 🐉 nul\0end"s;
  {
    PlayerPrefs prefs = Reopen();
    EXPECT_TRUE(fs::exists(file_)) << "the folders and file are created";
    prefs.SetInt("LastC", std::numeric_limits<int>::min());
    prefs.SetFloat("Master", 0.1f);
    prefs.SetFloat("NegativeZero", -0.0f);
    prefs.SetFloat("Nan", nan);
    prefs.SetFloat("Huge", std::numeric_limits<float>::infinity());
    prefs.SetString("It's \"odd\"", text);
    ASSERT_TRUE(prefs.Commit()) << prefs.StorageError();
    // Set after the commit and never committed, so it must be missing later: destroying the object
    // does not write pending changes.
    prefs.SetInt("NeverCommitted", 1);
  }
  // WAL mode is recorded in the database file itself, so a new connection sees what the store
  // chose.
  EXPECT_EQ(RawDb(file_).One("PRAGMA journal_mode"), "wal");

  PlayerPrefs prefs = Reopen();
  EXPECT_EQ(prefs.GetInt("LastC"), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetFloat("Master"), 0.1f);
  // -0.0f compares equal to 0.0f, and a NaN equals nothing, not even itself. Hence the sign bit
  // here and the raw bits on the next line.
  EXPECT_TRUE(std::signbit(prefs.GetFloat("NegativeZero")));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("Nan")), 0x7fc01234u);
  EXPECT_EQ(prefs.GetFloat("Huge"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(prefs.GetString("It's \"odd\""), text);
  EXPECT_FALSE(prefs.HasKey("NeverCommitted"));
  // Loading fills in values without marking them as changed, so a commit straight after opening
  // has nothing to rewrite.
  EXPECT_THAT(prefs.DirtyKeys(), IsEmpty());
}

TEST_F(SqliteStoreTest, RemovedKeysAndJournalRowsAreCommittedWithTheValues) {
  {
    PlayerPrefs prefs = Reopen();
    prefs.SetInt("Kept", 1);
    prefs.SetInt("Gone", 2);
    prefs.SetJournalRow(0, "head");
    prefs.SetJournalRow(1, "one");
    ASSERT_TRUE(prefs.Commit());
    prefs.DeleteKey("Gone");
    // Row 1 exists and is replaced, while row 2 is exactly one past the end and is appended.
    prefs.SetJournalRow(1, "one again");
    prefs.SetJournalRow(2, "two");
    // With three rows held, only 0 to 3 could be replaced or appended; 9 would leave a gap and is
    // ignored, as the three rows read back show.
    prefs.SetJournalRow(9, "too far");
    ASSERT_TRUE(prefs.Commit());
  }
  {
    PlayerPrefs prefs = Reopen();
    EXPECT_FALSE(prefs.HasKey("Gone"));
    EXPECT_EQ(prefs.GetInt("Kept"), 1);
    EXPECT_THAT(prefs.JournalRows(), ElementsAre("head", "one again", "two"));
    // Clearing and then setting row 0 before one commit must also delete the old rows 1 and 2 from
    // the table, or they would follow the new battle's first row.
    prefs.ClearJournal();
    prefs.SetJournalRow(0, "next battle");
    ASSERT_TRUE(prefs.Commit());
  }
  EXPECT_THAT(Reopen().JournalRows(), ElementsAre("next battle"));

  // A gap or a row of another type reads as an empty row, never as a shorter whole journal.
  RawDb(file_).Exec("INSERT INTO journal VALUES(2, 'after a gap'), (3, x'00')");
  EXPECT_THAT(Reopen().JournalRows(), ElementsAre("next battle", "", ""));
}

TEST_F(SqliteStoreTest, ASaveWithoutAJournalTableGetsOneAndKeepsItsValues) {
  {
    PlayerPrefs prefs = Reopen();
    prefs.SetInt("LastC", 7);
    ASSERT_TRUE(prefs.Commit());
  }
  // The block above has closed the save, so this connection can change the schema undisturbed.
  RawDb(file_).Exec("DROP TABLE journal");
  PlayerPrefs prefs = Reopen();
  EXPECT_EQ(prefs.GetInt("LastC"), 7);
  prefs.SetJournalRow(0, "head");
  EXPECT_TRUE(prefs.Commit()) << prefs.StorageError();
  EXPECT_EQ(RawDb(file_).One("PRAGMA user_version"), "1") << "older games still open it";
}

TEST_F(SqliteStoreTest, CommitWritesAllDirtyValuesOrNone) {
  PlayerPrefs prefs = Reopen();
  prefs.SetInt("Kept", 1);
  ASSERT_TRUE(prefs.Commit());
  RawDb raw(file_);
  // The trigger refuses one key out of the 101 to be written. ABORT undoes only the statement that
  // raised it, so rows written earlier in the batch vanish only if the store rolls back its whole
  // transaction.
  raw.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'K50'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END");

  for (int i = 0; i < 100; ++i)
    prefs.SetInt("K" + std::to_string(i), i);
  prefs.SetInt("Kept", 2);
  // The failed commit must leave its keys marked as changed; the later commit succeeds without
  // setting any value again.
  EXPECT_FALSE(prefs.Commit());
  EXPECT_THAT(prefs.StorageError(), HasSubstr("refused"));
  EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "1") << "no part of the batch was kept";
  EXPECT_EQ(raw.One("SELECT value FROM prefs WHERE key = 'Kept'"), "1");

  raw.Exec("DROP TRIGGER refuse");
  EXPECT_TRUE(prefs.Commit()) << "the failed batch is retried";
  // The 100 keys K0 to K99 and "Kept" make 101.
  EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "101");
  EXPECT_EQ(raw.One("SELECT value FROM prefs WHERE key = 'Kept'"), "2");
}

// Runs in a forked child until killed: each frame changes several keys, commits, then reports.
[[noreturn]] void WriteFramesUntilKilled(const fs::path& file, int reportFd) {
  PlayerPrefs prefs;
  if (!AttachSave(prefs, file).message.empty()) _exit(2);
  for (int frame = 1; frame < 10'000'000; ++frame) {
    prefs.SetInt("Frame", frame);
    prefs.SetInt("Coins", frame * 10);
    // A quarter of a frame number is exact in a float, since the numbers stay below 2^24, so the
    // parent can compare for equality.
    prefs.SetFloat("Volume", frame / 4.0f);
    prefs.SetString("Note", "frame " + std::to_string(frame));
    // Spreads the writes over 120 keys, so successive commits touch different rows. Frame 700, for
    // instance, writes Level100.
    prefs.SetInt("Level" + std::to_string(frame % 120), frame);
    // Frame 1 fills row 0, so the journal has as many rows as there were frames. The parent uses
    // this to check that rows and values went in together.
    prefs.SetJournalRow(static_cast<size_t>(frame - 1), "frame " + std::to_string(frame));
    if (!prefs.Commit()) _exit(3);
    // The report follows the commit, so a number that reaches the parent stands for a frame
    // already committed.
    if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
  }
  _exit(0);
}

TEST_F(SqliteStoreTest, KilledWriterLeavesEveryReportedFrame) {
  // Kill points before, around and after the log's first checkpoints.
  for (int killAfter : {1, 700, 2500}) {
    SCOPED_TRACE(killAfter);
    // Each kill point starts from an empty folder, since a save left by the round before would
    // already hold a later frame.
    fs::remove_all(file_.parent_path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteFramesUntilKilled(file_, fds[1]);
    }
    // The parent has to drop its copy of the writing end. Otherwise read would not see the end of
    // the pipe if the child stopped early, and the loop would wait forever.
    close(fds[1]);
    int reported = 0, frame = 0;
    while (reported < killAfter && read(fds[0], &frame, sizeof frame) == sizeof frame) {
      reported = frame;
    }
    kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone makes sure that its locks are released before the save is
    // opened again.
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_EQ(reported, killAfter) << "the writer stopped early, status " << status;

    PlayerPrefs prefs = Reopen();
    const int last = prefs.GetInt("Frame");
    // The child runs on between its last report that was read and the kill, so the save may be
    // ahead of that report but not behind it. The checks below therefore compare with the frame
    // found in the save.
    EXPECT_GE(last, reported);
    EXPECT_EQ(prefs.GetInt("Coins"), last * 10);
    EXPECT_EQ(prefs.GetFloat("Volume"), last / 4.0f);
    EXPECT_EQ(prefs.GetString("Note"), "frame " + std::to_string(last));
    EXPECT_EQ(prefs.GetInt("Level" + std::to_string(last % 120)), last);
    ASSERT_EQ(prefs.JournalRows().size(), static_cast<size_t>(last));
    EXPECT_EQ(prefs.JournalRows().back(), "frame " + std::to_string(last));
    EXPECT_THAT(AsideFiles(), IsEmpty()) << "a log cut short by the kill is no damage";
  }
}

// Makes a valid save with A = 1 and B = 2, values that later tests read back, plus as many
// 90-character strings as asked to make the file larger. Closing it at the end folds the log into
// the main file, so callers can damage that file on its own.
void WriteSave(const fs::path& file, int keys) {
  PlayerPrefs prefs;
  ASSERT_EQ(AttachSave(prefs, file).message, "");
  for (int i = 0; i < keys; ++i)
    prefs.SetString("Key" + std::to_string(i), std::string(90, 'x'));
  prefs.SetInt("A", 1);
  prefs.SetInt("B", 2);
  ASSERT_TRUE(prefs.Commit());
}

void OverwriteMiddle(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 4u * 4096);
  // Overwrites bytes 8192 to 16383, the third and fourth page of 4096 bytes. The first page, with
  // the header and schema, stays whole, so the file still looks like a save and the damage shows
  // only when the later pages are read.
  std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 4 * 4096, '\xff');
  WriteBytes(file, bytes);
}

// An SQLite file begins with a fixed 16-byte signature; without it the file is no longer
// recognised as a database.
void ZeroFirstBytes(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  std::fill(bytes.begin(), bytes.begin() + 16, '\0');
  WriteBytes(file, bytes);
}

// `damage` creates the file as well as spoiling it. `place` decides the outcome for content that
// is not recognised as a save: set aside at the game's own path, refused at a path the player
// named.
struct DamageCase {
  std::string name;
  std::function<void(const fs::path&)> damage;
  std::string reason;  // empty: SQLite's own wording, not fixed
  SavePlace place = SavePlace::Named;
  // GoogleTest finds this by argument lookup and prints the name; without it a failure would show
  // the raw bytes of the struct.
  friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedSaveTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsKeptAsideAndAFreshSaveStarts) {
  fs::create_directories(file_.parent_path());
  GetParam().damage(file_);
  // Read after the damage but before the attach, so it is the exact content that must turn up in
  // the file set aside.
  const std::string original = ReadBytes(file_);

  PlayerPrefs prefs;
  const std::string message = AttachSave(prefs, file_, GetParam().place).message;

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u) << message;
  // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
  EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the damaged file is kept byte for byte";
  const std::string head = "The save file \"" + file_.string() + "\" could not be read (";
  const std::string tail =
      "); it was kept as \"" + aside[0].string() + "\" and a fresh save was started.";
  if (GetParam().reason.empty()) {
    EXPECT_THAT(message, StartsWith(head));
    EXPECT_THAT(message, EndsWith(tail));
  } else {
    EXPECT_EQ(message, head + GetParam().reason + tail);
  }
  EXPECT_THAT(prefs.Entries(), IsEmpty());
  prefs.SetInt("LastC", 5);
  ASSERT_TRUE(prefs.Commit());
  // Replacing the object lets go of the store and its lock, so that the fresh save can be opened
  // again.
  prefs = PlayerPrefs();
  EXPECT_EQ(Reopen().GetInt("LastC"), 5);
}

// These cases keep the default place, Named: a file still recognisable as a save of this game is
// set aside and replaced even at a path the player chose.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedSaveTest,
                         ::testing::Values(DamageCase{"UnknownVersion",
                                                      [](const fs::path& f) {
                                                        WriteSave(f, 0);
                                                        RawDb(f).Exec("PRAGMA user_version = 7");
                                                      },
                                                      "its format version 7 is unknown"},
                                           DamageCase{"MissingTable",
                                                      [](const fs::path& f) {
                                                        WriteSave(f, 0);
                                                        RawDb(f).Exec("DROP TABLE prefs");
                                                      },
                                                      "it does not hold the expected table"},
                                           DamageCase{"DamagedPages",
                                                      [](const fs::path& f) {
                                                        WriteSave(f, 400);
                                                        OverwriteMiddle(f);
                                                      },
                                                      ""}),
                         [](const auto& info) { return info.param.name; });

// At the game's own path nothing but its save belongs: what else is found there would lock the
// player out for good if it were refused.
INSTANTIATE_TEST_SUITE_P(
    AtTheGamesOwnPath, DamagedSaveTest,
    ::testing::Values(DamageCase{"FirstBytesZeroed",
                                 [](const fs::path& f) {
                                   WriteSave(f, 0);
                                   ZeroFirstBytes(f);
                                 },
                                 "it holds something that is not a save", SavePlace::Own},
                      DamageCase{"RandomBytes",
                                 [](const fs::path& f) {
                                   std::string bytes(5000, '\0');
                                   // A fixed seed gives the same 5000 bytes in every run, as the
                                   // standard defines this generator's output exactly.
                                   std::mt19937 random(7);
                                   for (char& c : bytes)
                                     c = static_cast<char>(random());
                                   WriteBytes(f, bytes);
                                 },
                                 "it holds something that is not a save", SavePlace::Own},
                      DamageCase{"AnotherProgramsDatabase",
                                 [](const fs::path& f) {
                                   RawDb(f).Exec("PRAGMA application_id = 7; CREATE TABLE s(n)");
                                 },
                                 "it is a database of another program", SavePlace::Own},
                      DamageCase{"AnUnclaimedDatabaseWithTables",
                                 [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE s(n)"); },
                                 "it is a database of another program", SavePlace::Own}),
    [](const auto& info) { return info.param.name; });

// Sorted, so that two listings of an unchanged folder compare equal.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever is not a save of this game is refused and left exactly as it was, and nothing is
// created beside it.
TEST_F(SqliteStoreTest, WhatIsNoSaveIsRefusedAndLeftUntouched) {
  struct Case {
    std::string name;
    std::function<fs::path(const fs::path& dir)> make;
    std::string what;
  };
  // Must outlive the attach: if the last connection closed, SQLite would move the log into the
  // main file and the case would no longer test a table found only in the log.
  std::unique_ptr<RawDb> writer;  // another program with its database open
  const Case cases[] = {
      {"a folder",
       [](const fs::path& dir) {
         fs::create_directories(dir / "folder" / "inside");
         return dir / "folder";
       },
       "is a folder, not a file"},
      {"a save of this game with its first bytes zeroed",
       [](const fs::path& dir) {
         WriteSave(dir / "mine.db", 0);
         ZeroFirstBytes(dir / "mine.db");
         return dir / "mine.db";
       },
       "holds something that is not a save"},
      {"an unclaimed database in WAL mode",
       [](const fs::path& dir) {
         // Closing removes the log, but the file stays in WAL mode. Merely reading such a database
         // in the ordinary way can create "-wal" and "-shm" files beside it, which the listing
         // would reveal.
         RawDb(dir / "wal.db").Exec("PRAGMA journal_mode = WAL; CREATE TABLE s(n)");
         return dir / "wal.db";
       },
       "is a database of another program"},
      {"an unclaimed database whose tables are still in its log",
       [&writer](const fs::path& dir) {
         // The mode is set and the file closed first, so the table made through `writer` exists
         // only in the log when the store looks at the file.
         RawDb(dir / "live.db").Exec("PRAGMA journal_mode = WAL");
         writer = std::make_unique<RawDb>(dir / "live.db");
         writer->Exec("CREATE TABLE s(n)");
         return dir / "live.db";
       },
       "is a database of another program"},
      {"a text file",
       [](const fs::path& dir) {
         WriteBytes(dir / "notes.txt", "my notes, not a save");
         return dir / "notes.txt";
       },
       "holds something that is not a save"},
      {"another program's database",
       [](const fs::path& dir) {
         RawDb(dir / "scores.db").Exec("PRAGMA application_id = 7; CREATE TABLE s(n)");
         return dir / "scores.db";
       },
       "is a database of another program"},
      {"an unclaimed database with tables",
       [](const fs::path& dir) {
         RawDb(dir / "plain.db").Exec("CREATE TABLE scores(name, points)");
         return dir / "plain.db";
       },
       "is a database of another program"},
      {"a fifo",
       [](const fs::path& dir) {
         EXPECT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
         return dir / "pipe";
       },
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = dir_ / "refused";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = c.make(dir);
    const std::vector<std::string> before = Listing(dir);
    // Opening a fifo to read would block with nobody writing, so only regular files are read. The
    // same holds for the store, which has to check the type before it opens the path.
    const std::string bytes = fs::is_regular_file(path) ? ReadBytes(path) : "";

    PlayerPrefs prefs;
    const AttachResult result = AttachSave(prefs, path);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.message,
              "The save path \"" + path.string() + "\" " + c.what + "; it was left untouched.");
    EXPECT_EQ(Listing(dir), before);
    if (fs::is_regular_file(path)) {
      EXPECT_TRUE(ReadBytes(path) == bytes);
    }
    EXPECT_FALSE(prefs.HasStorage());
    // Closes the other program's database before the next round deletes the folder.
    writer.reset();
  }
  PlayerPrefs prefs;
  EXPECT_TRUE(AttachSave(prefs, "/dev/null").refused);
  // SQLite names its rollback journal by adding "-journal" to the path, so such a file would show
  // that the device had been opened as a database and written to.
  EXPECT_FALSE(fs::exists("/dev/null-journal"));
}

// Declares kinds for two keys only. For the others it returns nullopt, which leaves a well-formed
// row of either kind acceptable, as "A" and "Master" show.
std::optional<PrefKind> TestKinds(std::string_view key) {
  if (key == "LastC") return PrefKind::Int;
  if (key == "Hero") return PrefKind::String;
  return std::nullopt;
}

struct BadRowCase {
  std::string name;
  std::string sql;
  std::string dropped;  // how the message names the row
  friend void PrintTo(const BadRowCase& c, std::ostream* out) { *out << c.name; }
};

class BadRowTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadRowCase> {};

TEST_P(BadRowTest, OnlyTheBadRowIsDroppedAndKeptInACopy) {
  {
    PlayerPrefs prefs;
    ASSERT_EQ(AttachSave(prefs, file_).message, "");
    prefs.SetInt("LastC", 900);
    prefs.SetString("Hero", "Female");
    prefs.SetInt("A", 1);
    prefs.SetFloat("Master", 0.5f);
    ASSERT_TRUE(prefs.Commit());
  }
  RawDb(file_).Exec(GetParam().sql);

  PlayerPrefs prefs;
  // The rule has to be in place before the attach, because rows are checked against it while they
  // are loaded.
  prefs.SetKindRule(TestKinds);
  const AttachResult result = AttachSave(prefs, file_);
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u) << result.message;
  EXPECT_EQ(result.message, "The save file \"" + file_.string() +
                                "\" held a value that could not be read: " + GetParam().dropped +
                                "; it was dropped and every other value kept, and the file as it "
                                "was is kept as \"" +
                                aside[0].string() + "\".");
  EXPECT_FALSE(result.refused);
  EXPECT_TRUE(prefs.HasStorage());
  // Looking up with at() throws for a key that is not listed, so a bad row that slipped through
  // under another name fails the test as well.
  std::map<std::string, PrefValue, std::less<>> expected = {
      {"LastC", 900}, {"Hero", "Female"}, {"A", 1}, {"Master", 0.5f}};
  for (const auto& [key, value] : prefs.Entries())
    EXPECT_EQ(expected.at(key), value) << key;
  // Four rows are good at first. "KeyNotText" inserts a fifth, so four values remain and the copy
  // has five rows; the other cases spoil one of the four, leaving three values and a copy of four
  // rows.
  const bool keyAdded = GetParam().name == "KeyNotText";
  EXPECT_EQ(prefs.Entries().size(), expected.size() - (keyAdded ? 0 : 1));
  EXPECT_EQ(RawDb(aside[0]).One("SELECT count(*) FROM prefs"), keyAdded ? "5" : "4")
      << "the copy has every row";

  prefs.SetInt("LastC", 901);
  ASSERT_TRUE(prefs.Commit());
  prefs = PlayerPrefs();
  PlayerPrefs again;
  again.SetKindRule(TestKinds);
  // No message the second time: the bad row was deleted from the save itself, not just skipped
  // while loading.
  EXPECT_EQ(AttachSave(again, file_).message, "") << "the bad row is gone for good";
  EXPECT_EQ(again.GetInt("LastC"), 901);
}

// 2147483648 is one more than the largest 32-bit int. "WrongDeclaredKind" makes a row that is
// sound in itself, a text marked as a text, and only the kind rule rejects it. "KeyNotText" stores
// the bytes of "Key" as a blob, which SQLite keeps distinct from a text of the same bytes.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadRowTest,
    ::testing::Values(BadRowCase{"TextInAnIntegerRow",
                                 "UPDATE prefs SET value = 'ten' WHERE key = 'A'",
                                 "\"A\" (its value has the wrong type)"},
                      BadRowCase{"IntegerOutOfRange",
                                 "UPDATE prefs SET value = 2147483648 WHERE key = 'A'",
                                 "\"A\" (its value has the wrong type)"},
                      BadRowCase{"UnknownKind", "UPDATE prefs SET kind = 9 WHERE key = 'A'",
                                 "\"A\" (its value has the wrong type)"},
                      BadRowCase{"WrongDeclaredKind",
                                 "UPDATE prefs SET kind = 2, value = 'lots' WHERE key = 'LastC'",
                                 "\"LastC\" (a text where an integer belongs)"},
                      BadRowCase{"KeyNotText", "INSERT INTO prefs VALUES(X'4b6579', 0, 1)",
                                 "a key that is not a text (Key)"}),
    [](const auto& info) { return info.param.name; });

// Two damaged saves in quick succession are likely to get the same time stamp, so the second must
// find a free name instead of replacing the first. Each one's log has to move along under the
// matching name.
TEST_F(SqliteStoreTest, EveryDamagedSaveIsKeptWithItsJournals) {
  for (int round = 0; round < 2; ++round) {
    WriteSave(file_, 0);
    RawDb(file_).Exec("DROP TABLE prefs");
    // Written after the raw connection has closed, since that connection would otherwise use or
    // remove the log itself.
    WriteBytes(fs::path(file_.string() + "-wal"), "wal " + std::to_string(round));
    PlayerPrefs prefs;
    EXPECT_THAT(AttachSave(prefs, file_).message, HasSubstr("a fresh save was started"));
  }
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> wals = {ReadBytes(aside[0].string() + "-wal"),
                                   ReadBytes(aside[1].string() + "-wal")};
  // Only the pair of contents matters, not which of the two names holds which.
  std::sort(wals.begin(), wals.end());
  EXPECT_EQ(wals, (std::vector<std::string>{"wal 0", "wal 1"}));
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  return file.string() + suffix;
}

// The save and its log as a run killed after five commits leaves them, the log damaged by
// `damage`. SQLite replays a log up to its first page that fails a check, and drops the rest.
TEST_F(SqliteStoreTest, ALogThatWouldNotBeReplayedInFullIsKeptWithTheSaveFirst) {
  // A log starts with a header of 32 bytes, and each page in it follows a frame header of 24, so
  // the first page's bytes begin at 56.
  constexpr std::size_t kPage = 32 + 24;  // where the first page's bytes begin
  struct Case {
    std::string name;
    std::function<void(std::string& wal)> damage;
    bool kept;      // the log holds commits that will not be replayed
    int lastFrame;  // what the save reads after opening
  };
  const Case cases[] = {
      {"two bytes changed in the first page",
       [](std::string& wal) {
         // The first frame's checksum no longer fits, so replay stops before the first commit.
         // None of the five is applied and "Frame" reads 0.
         wal[kPage + 100] ^= 0x5a;
         wal[kPage + 101] ^= 0x5a;
       },
       true, 0},
      {"a byte of the log's header changed", [](std::string& wal) { wal[20] ^= 1; }, true, 0},
      {"the last commit half written, as a kill leaves it",
       [](std::string& wal) { wal.resize(wal.size() - 2048); }, false, 4},
      {"bytes of an older round of the log behind the last commit",
       [](std::string& wal) { wal += std::string(24 + 4096, '\x01'); }, false, 5},
  };
  const fs::path live = dir_ / "live" / "save.db";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(file_.parent_path());
    {
      PlayerPrefs writing;
      ASSERT_EQ(AttachSave(writing, live).message, "");
      for (int frame = 1; frame <= 5; ++frame) {
        writing.SetInt("Frame", frame);
        ASSERT_TRUE(writing.Commit());
      }
      // Copied while `writing` is still open, because closing it would fold the log into the save
      // and delete it. A second path is needed since the live save is locked.
      fs::copy_file(live, file_);
      std::string wal = ReadBytes(WithSuffix(live, "-wal"));
      c.damage(wal);
      WriteBytes(WithSuffix(file_, "-wal"), wal);
    }
    // Kept from before the attach, which may itself replay and change both files.
    const std::string save = ReadBytes(file_), wal = ReadBytes(WithSuffix(file_, "-wal"));

    PlayerPrefs prefs;
    const std::string message = AttachSave(prefs, file_).message;
    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), c.kept ? 1u : 0u) << message;
    if (c.kept) {
      EXPECT_EQ(message, "The last changes to the save file \"" + file_.string() +
                             "\" could not be read back (the log beside it, \"" + file_.string() +
                             "-wal\", is damaged); the save opens as it stood before them, and "
                             "both files are kept as they were as \"" +
                             aside[0].string() + "\" and \"" + aside[0].string() + "-wal\".");
      EXPECT_TRUE(ReadBytes(aside[0]) == save);
      EXPECT_TRUE(ReadBytes(WithSuffix(aside[0], "-wal")) == wal);
    } else {
      EXPECT_EQ(message, "");
    }
    EXPECT_EQ(prefs.GetInt("Frame"), c.lastFrame);
    prefs.SetInt("Frame", 6);
    EXPECT_TRUE(prefs.Commit()) << "the save goes on";
  }
}

// A battle commits every frame. On a disk of 2 MB its log stays within its bound, a disk that
// fills stops saving only until there is room again, and then saving goes on for good, also on a
// disk smaller than the log's bound.
TEST_F(SqliteStoreTest, OnASmallDiskTheLogStaysBoundedAndSavingRecoversOnceThereIsRoom) {
  struct Disk {
    std::size_t bytes;
    int framesBeforeItFills;
  };
  // The first disk has 2,097,152 bytes and plays 3000 frames before it is filled up; the second
  // has 204,800, less than the log may grow to, and is filled at once.
  for (const Disk d : {Disk{2 << 20, 3000}, Disk{200 << 10, 0}}) {
    SCOPED_TRACE(std::to_string(d.bytes) + " bytes");
    const fs::path disk = dir_ / ("disk" + std::to_string(d.bytes));
    fs::create_directories(disk);
    // The callback gathers what went wrong in a string, and an empty one means success. No result
    // at all means that the disk could not be mounted, and the test is skipped.
    const std::optional<std::string> found = OnSmallDisk(disk, d.bytes, [&]() -> std::string {
      const fs::path save = disk / "save.db", wal = WithSuffix(save, "-wal"), fill = disk / "fill";
      std::vector<std::string> notices;
      std::string faults;
      {
        PlayerPrefs prefs;
        prefs.SetNoticeHandler([&](const std::string& notice) { notices.push_back(notice); });
        if (!AttachSave(prefs, save).message.empty()) return "the save did not open";
        prefs.SetJournalRow(0, "battle");
        int frame = 0;
        std::uintmax_t longest = 0;
        // One battle frame: its count and digest rewritten, now and then a row of input.
        const auto step = [&] {
          ++frame;
          prefs.SetJournalRow(1, std::to_string(frame) + " 7f23b35da6a3f94e");
          // Each fourth frame appends a row of 120 bytes at the current end: 3000 frames add 750
          // rows, or 90,000 bytes. The row above is rewritten in place, so the log sees far more
          // traffic than the save grows.
          if (frame % 4 == 0)
            prefs.SetJournalRow(prefs.JournalRows().size(), std::string(120, 'M'));
          prefs.CommitFrame();
          std::error_code ec;
          longest = std::max(longest, fs::exists(wal) ? fs::file_size(wal, ec) : 0);
        };
        const auto play = [&](int frames, const char* when) {
          for (int i = 0; i < frames && !prefs.SavingFails(); ++i)
            step();
          if (prefs.SavingFails()) faults += std::string(when) + ": saving failed; ";
        };
        play(d.framesBeforeItFills, "before the disk filled");
        std::ofstream filler(fill, std::ios::binary);
        const std::string block(64 * 1024, 'f');
        // The flush pushes each block to the disk at once; without it a full disk could go
        // unnoticed in the stream's buffer.
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
        // Saving does not fail straight away: less than a block may still be free, and the log can
        // reuse space it already has. So frames are played until it does.
        for (int i = 0; i < 20'000 && !prefs.SavingFails(); ++i)
          step();
        if (!prefs.SavingFails()) faults += "the disk never filled; ";
        // Space is given back only when the file is both removed and closed, so the stream has to
        // let go of it.
        filler.close();
        fs::remove(fill);
        // While saving fails, a new try comes within kRetryFrames frames, so one frame more than
        // that must be enough to recover.
        for (int i = 0; i <= PlayerPrefs::kRetryFrames && prefs.SavingFails(); ++i)
          step();
        play(3000, "once there was room again");
        if (longest > SqliteStore::kWalLimitBytes) {
          faults += "the log took " + std::to_string(longest) + " bytes; ";
        }
        // Two in all, one when saving stopped and one when it worked again; more would mean that
        // saving failed again after the recovery.
        if (notices.size() != 2) faults += std::to_string(notices.size()) + " notices; ";
        // Taken before the object is replaced, which empties it and unlocks the save for `again`.
        std::vector<std::string> rows = prefs.JournalRows();
        prefs = PlayerPrefs();
        PlayerPrefs again;
        if (!AttachSave(again, save).message.empty()) faults += "the save did not open again; ";
        if (again.JournalRows() != rows) faults += "the journal is not whole; ";
      }
      return faults;
    });
    if (!found) GTEST_SKIP() << "no file system can be mounted here (that takes root)";
    EXPECT_EQ(*found, "");
  }
}

TEST_F(SqliteStoreTest, ASecondCopyOfTheGameReadsTheSaveButLeavesItAlone) {
  WriteSave(file_, 0);
  PlayerPrefs first = Reopen();

  PlayerPrefs second;
  const AttachResult result = AttachSave(second, file_);
  EXPECT_EQ(result.message, "The save file \"" + file_.string() +
                                "\" is in use by another copy of the game (it is locked); "
                                "progress will not be saved in this run.");
  EXPECT_FALSE(second.HasStorage());
  EXPECT_EQ(second.GetInt("B"), 2) << "the values are shown all the same";
  second.SetInt("B", 3);
  // Without a store a commit has nothing to write and still succeeds, so game code need not treat
  // such a run differently.
  EXPECT_TRUE(second.Commit());

  // The first copy must still be able to write: the second attach took neither the lock nor the
  // file from it.
  first.SetInt("A", 10);
  ASSERT_TRUE(first.Commit());
  EXPECT_THAT(AsideFiles(), IsEmpty());
}

TEST_F(SqliteStoreTest, UncreatableSaveRunsWithoutSaving) {
  // A plain file bears the folder's name, so the folder cannot be created. This works for root
  // too, whom permissions would not stop.
  WriteBytes(dir_ / "nested", "a file where a folder should be");
  PlayerPrefs prefs;
  EXPECT_THAT(AttachSave(prefs, file_).message,
              AllOf(StartsWith("The save file \"" + file_.string() + "\" could not be created ("),
                    HasSubstr("progress will not be saved in this run.")));
  EXPECT_FALSE(prefs.HasStorage());
  prefs.SetInt("LastC", 3);
  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(prefs.GetInt("LastC"), 3);
}

// Runs `check` as a user without the power to ignore file permissions, and returns what it
// found wrong ("" when nothing).
std::string AsUnprivileged(const std::function<std::string()>& check) {
  // Root passes permission checks regardless of the mode bits. An ordinary user needs no child, so
  // the check runs directly.
  if (geteuid() != 0) return check();
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  // Giving up root cannot be undone within a process, so it is done in a child that ends
  // afterwards.
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string found = "could not drop privileges";
    // The group goes first, because once the user id is changed the process no longer has the
    // right to change its group.
    if (setgid(65534) == 0 && setuid(65534) == 0) found = check();
    if (!found.empty() && write(fds[1], found.data(), found.size()) < 0) _exit(2);
    // Skips the destructors and exit handlers copied from the parent, which would otherwise clean
    // up the parent's temporary folder.
    _exit(0);
  }
  close(fds[1]);
  std::string found;
  char buffer[512];
  // Reads until the child closes its end, and only then waits for it: a child blocked on a full
  // pipe would never finish.
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
    found.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return found;
}

TEST_F(SqliteStoreTest, APermissionProblemIsNoDamage) {
  WriteSave(file_, 0);
  // The unprivileged child runs under another user id, so both folders are opened to everybody;
  // otherwise it would be stopped before it reached the file under test.
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(file_.parent_path(), fs::perms::all);
  const std::string original = ReadBytes(file_);
  struct Case {
    std::string name;
    fs::perms filePerms, folderPerms;
    fs::path save;
    std::string message;
    int b;  // what the run reads for "B"
  };
  const fs::path fresh = file_.parent_path() / "fresh.db";
  // "B" tells how far each run got: 0 where the save could not be read or does not exist, 2 where
  // it could be read but not written. The modes set bits for others as well as for the owner,
  // since the check may run as either.
  const Case cases[] = {
      {"unreadable", fs::perms::none, fs::perms::all, file_,
       "The save file \"" + file_.string() +
           "\" could not be opened (Permission denied); progress will not be saved in this run.",
       0},
      {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
       fs::perms::all, file_,
       "The save file \"" + file_.string() +
           "\" is read-only (Permission denied); progress will not be saved in this run.",
       2},
      {"read-only folder", fs::perms::all,
       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
           fs::perms::others_exec,
       fresh,
       "The save file \"" + fresh.string() +
           "\" could not be created (Permission denied); progress will not be saved in this run.",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(file_, c.filePerms);
    fs::permissions(file_.parent_path(), c.folderPerms);
    const std::string found = AsUnprivileged([&]() -> std::string {
      PlayerPrefs prefs;
      const AttachResult result = AttachSave(prefs, c.save);
      if (result.refused) return "refused";
      if (result.message != c.message) return "message: " + result.message;
      if (prefs.HasStorage()) return "it saves";
      if (prefs.GetInt("B") != c.b) return "B reads " + std::to_string(prefs.GetInt("B"));
      return "";
    });
    // Restored before the checks, which read the file and list its folder, and so that the next
    // case and the final cleanup find both accessible.
    fs::permissions(file_.parent_path(), fs::perms::all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(found, "");
    EXPECT_THAT(AsideFiles(), IsEmpty());
    EXPECT_TRUE(ReadBytes(file_) == original);
    EXPECT_FALSE(fs::exists(fresh));
  }
}

// A fault in mid-run: the player is told once, no frame waits for the store, the values stay
// in memory and are written as soon as the fault clears.
TEST_F(SqliteStoreTest, AFailingCommitIsToldOnceNeverWaitsAndIsWrittenWhenTheFaultClears) {
  using testing::FaultyVfs;
  // One object shared by the whole process, so each case's `end` has to clear its fault before the
  // next case opens a save.
  FaultyVfs& vfs = FaultyVfs::Get();
  struct Case {
    std::string name;
    std::function<void()> begin, end;
    std::string reason;
  };
  // Declared before the cases because their lambdas hold a reference to it.
  std::unique_ptr<RawDb> holder;
  const Case cases[] = {
      {"disk full", [&] { vfs.fault = FaultyVfs::Fault::DiskFull; },
       [&] { vfs.fault = FaultyVfs::Fault::None; }, "database or disk is full"},
      {"read-only file system", [&] { vfs.fault = FaultyVfs::Fault::ReadOnly; },
       [&] { vfs.fault = FaultyVfs::Fault::None; }, "disk I/O error"},
      {"locked by another program",
       [&] {
         holder = std::make_unique<RawDb>(file_);
         // BEGIN IMMEDIATE takes the write lock at once, and it is held until `end` commits. The
         // inserted key is one the test does not use, so it cannot affect the value checked later.
         holder->Exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Other', 0, 1)");
       },
       [&] {
         holder->Exec("COMMIT");
         holder.reset();
       },
       "database is locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_.parent_path());
    std::vector<std::string> notices;
    {
      PlayerPrefs prefs;
      prefs.SetNoticeHandler([&](const std::string& notice) { notices.push_back(notice); });
      // Opened through the faulty file layer by name. The raw connection uses the default one, so
      // it is not affected by the faults or by the count of sleeps.
      ASSERT_EQ(AttachSave(prefs, file_, SavePlace::Named, FaultyVfs::kName).message, "");
      prefs.SetInt("LastC", 1);
      ASSERT_TRUE(prefs.Commit());

      c.begin();
      // SQLite waits for a lock by asking its file layer to sleep, so a count that stays at 0
      // shows that no frame was held up.
      vfs.sleeps = 0;
      // Long enough for several retries to fail in a row, which must not bring further notices
      // after the first.
      for (int frame = 1; frame <= 3 * PlayerPrefs::kRetryFrames; ++frame) {
        prefs.SetInt("LastC", 1 + frame);
        prefs.CommitFrame();
      }
      EXPECT_EQ(vfs.sleeps, 0) << "no commit waited for the store";
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0], "The save file \"" + file_.string() + "\" could not be written (" +
                                c.reason + "). Your progress is kept and saving is tried again.");
      EXPECT_TRUE(prefs.SavingFails());
      EXPECT_EQ(prefs.GetInt("LastC"), 1 + 3 * PlayerPrefs::kRetryFrames);

      c.end();
      // No value is set here, so what gets written is the change still pending from the failed
      // frames.
      for (int frame = 0; frame <= PlayerPrefs::kRetryFrames && prefs.SavingFails(); ++frame)
        prefs.CommitFrame();
      EXPECT_FALSE(prefs.SavingFails());
      ASSERT_EQ(notices.size(), 2u);
      EXPECT_EQ(notices[1], "Saving to the save file \"" + file_.string() +
                                "\" works again; every change is saved.");
    }
    // Outside the block, so the first store is closed. The value read is the last one set during
    // the fault, not merely the 1 committed before it.
    EXPECT_EQ(Reopen().GetInt("LastC"), 1 + 3 * PlayerPrefs::kRetryFrames);
  }
}

// An override is used exactly as given. An XDG folder counts only if it is an absolute path:
// "relative/xdg", an empty text and null each fall back to .local/share under the home folder.
TEST(SavePathTest, OverrideThenXdgThenHome) {
  struct Case {
    std::string_view overridePath;
    const char* xdg;
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/tmp/mine.db", "/xdg", "/home/p", "/tmp/mine.db"},
      {"", "/xdg", "/home/p", "/xdg/hexfray/save.db"},
      {"", "relative/xdg", "/home/p", "/home/p/.local/share/hexfray/save.db"},
      {"", "", "/home/p", "/home/p/.local/share/hexfray/save.db"},
      {"", nullptr, "/home/p", "/home/p/.local/share/hexfray/save.db"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveSavePath(c.overridePath, c.xdg, c.home), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace engine
