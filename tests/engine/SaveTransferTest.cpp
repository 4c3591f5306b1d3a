/*
 * Moves saves between files the way two devices would and checks both the result and what is left
 * on disk. A test writes saves through PlayerPrefs, sometimes spoils them with plain SQL or raw
 * bytes, and then exports with ExportSave or imports with ReadImport followed by ApplyImport.
 * ReadImport only judges the file and yields a candidate; ApplyImport changes the save or reports
 * the refusal. Folder listings taken before and after show whether anything was left behind, and a
 * save is reopened when its contents on disk matter.
 */
#include "engine/SaveTransfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>

#include "engine/SqliteStore.h"
#include "tests/TestTemp.h"
#include "tests/engine/FaultyVfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Sorted because a directory iterator gives no fixed order, and two listings are compared as whole
// vectors.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs statements on the file directly, past PlayerPrefs, to build databases that the game would
// not write itself. Opening creates the file when it is absent, so this also makes new databases.
// The handle is closed before returning, so nothing here holds the file when the import reads it.
void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sql << ": " << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The kind rule names the type that a known key must have. A key without a rule, such as
// FutureKey, gives nullopt and is accepted with the kind it was stored with.
std::optional<PrefKind> Kinds(std::string_view key) {
  if (key == "LastC") return PrefKind::Int;
  if (key == "SelectedCharacter") return PrefKind::String;
  return std::nullopt;
}

// The files a save is made of: the save and what lies beside it in its folder.
class SaveTransferTest : public ::testing::Test {
 protected:
  // A save of this game at `file`, with a battle's journal in it.
  static void WriteSave(const fs::path& file, const std::vector<PrefRecord>& values) {
    PlayerPrefs prefs;
    ASSERT_EQ(AttachSave(prefs, file).message, "");
    for (const PrefRecord& r : values) {
      // The variant holds one type at a time, so exactly one of the three branches stores the
      // record.
      if (auto* n = std::get_if<int>(&r.value)) prefs.SetInt(r.key, *n);
      if (auto* f = std::get_if<float>(&r.value)) prefs.SetFloat(r.key, *f);
      if (auto* t = std::get_if<std::string>(&r.value)) prefs.SetString(r.key, *t);
    }
    // The journal row shows later whether a battle travelled with the save: it must be absent from
    // an import and still present in the copy kept aside.
    prefs.SetJournalRow(0, "a battle of this device");
    ASSERT_TRUE(prefs.Commit());
  }
  PlayerPrefs Open(const fs::path& file) {
    PlayerPrefs prefs;
    // The rule is set before the save is attached, so that it is in place when the stored rows are
    // read.
    prefs.SetKindRule(Kinds);
    EXPECT_EQ(AttachSave(prefs, file).message, "");
    return prefs;
  }
  // Finds the copies set aside for one save. The dots of the file name are escaped so that they
  // match only dots; here.db becomes here\.db, followed by the suffix of eight digits, six digits
  // and an optional counter. The whole name has to match, so the save itself and files that SQLite
  // puts beside it are not counted.
  std::vector<fs::path> Kept(const fs::path& file) const {
    std::vector<fs::path> found;
    const std::regex aside(
        std::regex_replace(file.filename().string(), std::regex(R"(\.)"), R"(\.)") +
        R"(\.replaced-\d{8}-\d{6}(-\d+)?)");
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      if (std::regex_match(entry.path().filename().string(), aside)) found.push_back(entry.path());
    return found;
  }

  // Declared before the paths, which are built from it during construction.
  ScopedTempDir temp_{"hexfray-transfer"};
  const fs::path here_ = temp_ / "here.db";    // the save being played
  const fs::path there_ = temp_ / "there.db";  // the other device's save
  const fs::path file_ = temp_ / "moved.db";   // the file between them
  // One record for each way a value may be lost: integers and strings with and without a kind
  // rule, a fraction, a negative zero, and a key the rule does not know.
  const std::vector<PrefRecord> other_ = {{"LastC", 4200},
                                          {"Level7Stars", 3},
                                          {"Master", -0.0f},
                                          {"Sword2Power", 12.5f},
                                          {"SelectedCharacter", "Female"},
                                          {"FutureKey", "kept as it came"}};
};

TEST_F(SaveTransferTest, AnExportedSaveTakesThePlaceOfAnotherWithEveryValueAndNoBattle) {
  WriteSave(there_, other_);
  WriteSave(here_, {{"LastC", 10}, {"Level1Stars", 1}});
  {
    PlayerPrefs there = Open(there_);
    const TransferOutcome exported = ExportSave(there, file_);
    ASSERT_TRUE(exported.done) << exported.message;
    EXPECT_EQ(exported.message, "Your save was exported to \"" + file_.string() + "\".");
  }
  for (const std::string& name : Listing(temp_.Path()))
    EXPECT_FALSE(name.starts_with("moved.db") && name != "moved.db")
        << name << ": one file, and nothing half written beside it";

  PlayerPrefs here = Open(here_);
  // The last argument is the name used for the file in messages, which is why they say moved.db
  // and not the full path.
  const ImportCandidate candidate = ReadImport(file_, Kinds, "moved.db");
  ASSERT_TRUE(candidate.Importable()) << candidate.refusal;
  const TransferOutcome imported = ApplyImport(here, candidate);
  ASSERT_TRUE(imported.done) << imported.message;
  ASSERT_EQ(Kept(here_).size(), 1u);
  EXPECT_EQ(imported.message,
            "The save in \"moved.db\" was imported; the save it took the place "
            "of is kept as \"" +
                Kept(here_)[0].string() + "\".");
  EXPECT_THAT(here.JournalRows(), IsEmpty()) << "a battle belongs to the device it was played on";
  // Assigning an empty object lets go of the save, so what is reopened next comes from the disk
  // and not from memory.
  here = PlayerPrefs();

  PlayerPrefs reopened = Open(here_);
  std::vector<PrefRecord> got;
  for (const auto& [key, value] : reopened.Entries())
    got.push_back({key, value});
  std::vector<PrefRecord> expected = other_;
  // Entries come out in key order, so the expected records are sorted by key before the two are
  // compared.
  std::sort(expected.begin(), expected.end(),
            [](const PrefRecord& a, const PrefRecord& b) { return a.key < b.key; });
  EXPECT_EQ(got, expected);
  // The comparison above cannot see this, because -0.0f and 0.0f compare equal; only the sign bit
  // tells them apart.
  EXPECT_TRUE(std::signbit(reopened.GetFloat("Master"))) << "bit for bit";
  EXPECT_THAT(reopened.JournalRows(), IsEmpty());

  PlayerPrefs kept = Open(Kept(here_)[0]);
  EXPECT_EQ(kept.GetInt("LastC"), 10) << "the save that was replaced, as it was";
  EXPECT_THAT(kept.JournalRows(), ElementsAre("a battle of this device"));
}

// What is not a save of this game, or is damaged, is refused before anything changes: the save
// keeps its values, nothing is kept aside, and the file and its folder are as they were.
TEST_F(SaveTransferTest, WhatIsNoSaveOfThisGameIsRefusedAndNothingIsReplaced) {
  struct Case {
    std::string name;
    // Builds the file to offer inside a folder made fresh for the case, and returns its path. The
    // path need not exist or lie in that folder.
    std::function<fs::path(const fs::path& dir)> make;
    std::string fault;  // after the file's name
  };
  const Case cases[] = {
      {"nothing there", [](const fs::path& dir) { return dir / "missing.db"; }, "does not exist"},
      {"a folder",
       [](const fs::path& dir) {
         fs::create_directories(dir / "saves");
         return dir / "saves";
       },
       "is a folder, not a file"},
      {"a fifo",
       [](const fs::path& dir) {
         // Opening a pipe for reading waits for a writer, and none comes here, so the refusal has
         // to rest on the file's type before any attempt to read it.
         EXPECT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
         return dir / "pipe";
       },
       "is not a regular file"},
      {"a device", [](const fs::path&) { return fs::path("/dev/zero"); }, "is not a regular file"},
      {"too big",
       [](const fs::path& dir) {
         WriteBytes(dir / "huge.db", "SQLite format 3");
         // Growing the file fills it with zeros without this test writing them out. One byte over
         // the limit of 16 MB is told as 17 MB, so the size in the message is rounded up and never
         // reads the same as the limit.
         fs::resize_file(dir / "huge.db", kSaveFileLimitBytes + 1);
         return dir / "huge.db";
       },
       "is larger than any save (17 MB, where a save is at most 16 MB)"},
      {"empty",
       [](const fs::path& dir) {
         WriteBytes(dir / "empty.db", "");
         return dir / "empty.db";
       },
       "is empty"},
      {"a text file",
       [](const fs::path& dir) {
         WriteBytes(dir / "notes.txt", "my notes, not a save");
         return dir / "notes.txt";
       },
       "holds something that is not a save"},
      {"another program's database",
       [](const fs::path& dir) {
         Sql(dir / "scores.db", "PRAGMA application_id = 7; CREATE TABLE s(n)");
         return dir / "scores.db";
       },
       "is a database of another program"},
      {"an empty database",
       [](const fs::path& dir) {
         // Creating a table and dropping it makes SQLite write a real database file with nothing
         // in it. Merely opening one could leave a file of zero bytes, which is the separate
         // "empty" case.
         Sql(dir / "blank.db", "CREATE TABLE t(n); DROP TABLE t");
         return dir / "blank.db";
       },
       "is an empty database, not a save"},
      {"a save of an unknown format",
       [this](const fs::path& dir) {
         WriteSave(dir / "newer.db", other_);
         // Starts from a good save and changes only the version, so the refusal can have no other
         // cause. The next case removes only the table in the same way.
         Sql(dir / "newer.db", "PRAGMA user_version = 7");
         return dir / "newer.db";
       },
       "is damaged (its format version 7 is unknown)"},
      {"a save without its table",
       [this](const fs::path& dir) {
         WriteSave(dir / "bare.db", other_);
         Sql(dir / "bare.db", "DROP TABLE prefs");
         return dir / "bare.db";
       },
       "is damaged (it does not hold the expected table)"},
      {"a save with damaged pages",
       [](const fs::path& dir) {
         std::vector<PrefRecord> many;
         // 400 values of 90 characters are 36,000 bytes before any overhead, enough to fill more
         // than eight pages of 4096 bytes, so the range overwritten below exists and holds data.
         for (int i = 0; i < 400; ++i)
           many.push_back({"Key" + std::to_string(i), std::string(90, 'x')});
         WriteSave(dir / "torn.db", many);
         // Moves what is still in the write-ahead log into the main file. Otherwise the damage
         // done below could be hidden by newer pages in the log.
         Sql(dir / "torn.db", "PRAGMA wal_checkpoint(TRUNCATE)");
         std::string bytes = ReadBytes(dir / "torn.db");
         // Overwrites bytes 8192 up to 16384 and leaves the start of the file alone, so it still
         // looks like a save and the fault shows only when the contents are examined.
         std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 4 * 4096, '\xff');
         WriteBytes(dir / "torn.db", bytes);
         return dir / "torn.db";
       },
       "is damaged ("},
  };
  WriteSave(here_, {{"LastC", 10}});
  PlayerPrefs here = Open(here_);
  const PlayerPrefs::EntryMap before = here.Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = temp_ / "brought";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = c.make(dir);
    // Taken after make has run, since make itself adds files; from here on nothing may appear or
    // vanish.
    const std::vector<std::string> brought = Listing(dir);
    const std::vector<std::string> saves = Listing(temp_.Path());
    // Read only when it is a regular file: the pipe would block and the device would never end.
    const std::string bytes = fs::is_regular_file(file) ? ReadBytes(file) : "";

    const ImportCandidate candidate = ReadImport(file, Kinds, file.string());
    // A refused candidate is passed on all the same. ApplyImport has to turn it into the message
    // for the player without touching the save.
    const TransferOutcome outcome = ApplyImport(here, candidate);
    EXPECT_FALSE(outcome.done);
    EXPECT_THAT(outcome.message, HasSubstr("The file \"" + file.string() + "\" " + c.fault));
    EXPECT_THAT(outcome.message, HasSubstr("; nothing was imported, and your save is as it was."));
    EXPECT_EQ(here.Entries(), before);
    EXPECT_EQ(Listing(temp_.Path()), saves) << "nothing kept aside, nothing made";
    EXPECT_EQ(Listing(dir), brought) << "nothing made beside the file";
    if (fs::is_regular_file(file)) {
      // Compared as a plain truth value, so a mismatch does not print contents that run to more
      // than 16 MB in one case.
      EXPECT_TRUE(ReadBytes(file) == bytes);
    }
  }
}

TEST_F(SaveTransferTest, RowsOfTheWrongKindAreLeftOutAndNamedAndTheRestComesIn) {
  WriteSave(file_, other_);
  // The first row is changed in kind and value together, so it agrees with itself and only the
  // rule for LastC rejects it. The second keeps its kind but holds a text, so it is rejected
  // without any rule for Level7Stars.
  Sql(file_,
      "UPDATE prefs SET kind = 2, value = 'lots' WHERE key = 'LastC';"
      "UPDATE prefs SET value = 'ten' WHERE key = 'Level7Stars'");
  WriteSave(here_, {{"LastC", 10}});
  PlayerPrefs here = Open(here_);

  const ImportCandidate candidate = ReadImport(file_, Kinds, "moved.db");
  EXPECT_THAT(candidate.dropped,
              ::testing::UnorderedElementsAre("\"LastC\" (a text where an integer belongs)",
                                              "\"Level7Stars\" (its value has the wrong type)"));
  const TransferOutcome outcome = ApplyImport(here, candidate);
  ASSERT_TRUE(outcome.done) << outcome.message;
  EXPECT_THAT(outcome.message, HasSubstr(" It held 2 values that could not be read, which are "
                                         "left out: "));
  // An import replaces the whole set of values and does not merge. A key that was left out is
  // therefore missing afterwards, instead of keeping the old 10.
  EXPECT_FALSE(here.HasKey("LastC")) << "the coins of this device do not stay beside the others";
  EXPECT_EQ(here.GetString("SelectedCharacter"), "Female");
}

// A file that stands where an export goes is written over only when it is a save of this game,
// and that one is kept aside.
TEST_F(SaveTransferTest, AnExportKeepsTheSaveItReplacesAndLeavesAnythingElseAlone) {
  WriteSave(here_, {{"LastC", 10}});
  PlayerPrefs here = Open(here_);
  WriteBytes(file_, "the player's own file");
  TransferOutcome refused = ExportSave(here, file_);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.message, "Your save could not be exported: \"" + file_.string() +
                                 "\" holds a file that is not a save of this game; nothing there "
                                 "was changed.");
  EXPECT_EQ(ReadBytes(file_), "the player's own file");
  // Clears the way, so that the next export finds nothing at the target and has nothing to keep.
  fs::remove(file_);

  ASSERT_TRUE(ExportSave(here, file_).done);
  // The new value tells the two exports apart: the copy kept aside must hold 10 and the new file
  // 11. The test makes no Commit call in between, and the export must carry the change even so.
  here.SetInt("LastC", 11);
  const TransferOutcome again = ExportSave(here, file_);
  ASSERT_TRUE(again.done) << again.message;
  ASSERT_EQ(Kept(file_).size(), 1u);
  EXPECT_THAT(again.message, HasSubstr(" The save that was there is kept as \"" +
                                       Kept(file_)[0].string() + "\"."));
  EXPECT_THAT(ReadSaveFile(Kept(file_)[0], Kinds).records, ElementsAre(PrefRecord{"LastC", 10}));
  EXPECT_THAT(ReadSaveFile(file_, Kinds).records, ElementsAre(PrefRecord{"LastC", 11}));
}

// A save that cannot take the import (here, a disk that turns full) keeps every value, on disk
// and in the game, and leaves no copy behind.
TEST_F(SaveTransferTest, AnImportTheSaveCannotTakeChangesNothing) {
  WriteSave(file_, other_);
  WriteSave(here_, {{"LastC", 10}});
  auto& vfs = testing::FaultyVfs::Get();
  PlayerPrefs here;
  // Only this save goes through the faulty file layer. The import file is read without naming it.
  ASSERT_EQ(AttachSave(here, here_, SavePlace::Named, testing::FaultyVfs::kName).message, "");
  const ImportCandidate candidate = ReadImport(file_, Kinds, "moved.db");
  ASSERT_TRUE(candidate.Importable());
  const std::vector<std::string> before = Listing(temp_.Path());

  // The fault begins after the save is attached and the candidate read, so only ApplyImport meets
  // the full disk. It is cleared straight afterwards because the layer is one shared object, and
  // later writes would fail too.
  vfs.fault = testing::FaultyVfs::Fault::DiskFull;
  const TransferOutcome outcome = ApplyImport(here, candidate);
  vfs.fault = testing::FaultyVfs::Fault::None;
  EXPECT_FALSE(outcome.done);
  EXPECT_THAT(outcome.message, HasSubstr("The save in \"moved.db\" could not be imported: "));
  EXPECT_THAT(outcome.message, HasSubstr(" Your save is as it was."));
  EXPECT_EQ(here.GetInt("LastC"), 10);
  EXPECT_THAT(here.JournalRows(), ElementsAre("a battle of this device"));
  EXPECT_EQ(Listing(temp_.Path()), before);
  // The checks above read the values in memory. Letting go of the save and opening it again, this
  // time without the faulty layer, checks those on disk.
  here = PlayerPrefs();
  EXPECT_EQ(Open(here_).GetInt("LastC"), 10);
}

TEST_F(SaveTransferTest, WithoutASaveBeingWrittenNothingCanBeImported) {
  WriteSave(file_, other_);
  // Never attached to a file, so there is nowhere to write an import or keep the old save. The
  // candidate itself is good, which leaves this as the only reason to refuse.
  PlayerPrefs memoryOnly;
  memoryOnly.SetInt("LastC", 10);
  const TransferOutcome outcome = ApplyImport(memoryOnly, ReadImport(file_, Kinds, "moved.db"));
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message,
            "The save in \"moved.db\" could not be imported: Progress is not saved in this run, "
            "so nothing could be kept. Your save is as it was.");
  EXPECT_EQ(memoryOnly.GetInt("LastC"), 10);
}

}  // namespace
}  // namespace engine
