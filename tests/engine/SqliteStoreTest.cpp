#include "engine/SqliteStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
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
#include <regex>

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A second connection, to look at and damage the file behind the store's back.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
  }
  std::string One(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
    std::string text;
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hexfray-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "nested" / "save.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  PlayerPrefs Reopen() {
    PlayerPrefs prefs;
    EXPECT_EQ(AttachSave(prefs, file_), "");
    EXPECT_TRUE(prefs.HasStorage());
    return prefs;
  }

  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      const std::string name = entry.path().filename().string();
      static const std::regex kAside(R"(save\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
      if (std::regex_match(name, kAside)) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopenBitForBit) {
  const float nan = std::bit_cast<float>(std::uint32_t{0x7fc01234});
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
    prefs.SetInt("NeverCommitted", 1);
  }
  EXPECT_EQ(RawDb(file_).One("PRAGMA journal_mode"), "wal");

  PlayerPrefs prefs = Reopen();
  EXPECT_EQ(prefs.GetInt("LastC"), std::numeric_limits<int>::min());
  EXPECT_EQ(prefs.GetFloat("Master"), 0.1f);
  EXPECT_TRUE(std::signbit(prefs.GetFloat("NegativeZero")));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("Nan")), 0x7fc01234u);
  EXPECT_EQ(prefs.GetFloat("Huge"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(prefs.GetString("It's \"odd\""), text);
  EXPECT_FALSE(prefs.HasKey("NeverCommitted"));
  EXPECT_THAT(prefs.DirtyKeys(), IsEmpty());
}

TEST_F(SqliteStoreTest, CommitWritesAllDirtyValuesOrNone) {
  PlayerPrefs prefs = Reopen();
  prefs.SetInt("Kept", 1);
  ASSERT_TRUE(prefs.Commit());
  RawDb raw(file_);
  raw.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'K50'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END");

  for (int i = 0; i < 100; ++i)
    prefs.SetInt("K" + std::to_string(i), i);
  prefs.SetInt("Kept", 2);
  EXPECT_FALSE(prefs.Commit());
  EXPECT_THAT(prefs.StorageError(), HasSubstr("refused"));
  EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "1") << "no part of the batch was kept";
  EXPECT_EQ(raw.One("SELECT value FROM prefs WHERE key = 'Kept'"), "1");

  raw.Exec("DROP TRIGGER refuse");
  EXPECT_TRUE(prefs.Commit()) << "the failed batch is retried";
  EXPECT_EQ(raw.One("SELECT count(*) FROM prefs"), "101");
  EXPECT_EQ(raw.One("SELECT value FROM prefs WHERE key = 'Kept'"), "2");
}

// Runs in a forked child until killed: each frame changes several keys, commits, then reports.
[[noreturn]] void WriteFramesUntilKilled(const fs::path& file, int reportFd) {
  PlayerPrefs prefs;
  if (!AttachSave(prefs, file).empty()) _exit(2);
  for (int frame = 1; frame < 10'000'000; ++frame) {
    prefs.SetInt("Frame", frame);
    prefs.SetInt("Coins", frame * 10);
    prefs.SetFloat("Volume", frame / 4.0f);
    prefs.SetString("Note", "frame " + std::to_string(frame));
    prefs.SetInt("Level" + std::to_string(frame % 120), frame);
    if (!prefs.Commit()) _exit(3);
    if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
  }
  _exit(0);
}

TEST_F(SqliteStoreTest, KilledWriterLeavesEveryReportedFrame) {
  // Kill points before, around and after the journal's first checkpoints.
  for (int killAfter : {1, 700, 2500}) {
    SCOPED_TRACE(killAfter);
    fs::remove_all(file_.parent_path());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteFramesUntilKilled(file_, fds[1]);
    }
    close(fds[1]);
    int reported = 0, frame = 0;
    while (reported < killAfter && read(fds[0], &frame, sizeof frame) == sizeof frame) {
      reported = frame;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_EQ(reported, killAfter) << "the writer stopped early, status " << status;

    PlayerPrefs prefs = Reopen();
    const int last = prefs.GetInt("Frame");
    EXPECT_GE(last, reported);
    EXPECT_EQ(prefs.GetInt("Coins"), last * 10);
    EXPECT_EQ(prefs.GetFloat("Volume"), last / 4.0f);
    EXPECT_EQ(prefs.GetString("Note"), "frame " + std::to_string(last));
    EXPECT_EQ(prefs.GetInt("Level" + std::to_string(last % 120)), last);
    EXPECT_THAT(AsideFiles(), IsEmpty());
  }
}

void WriteSave(const fs::path& file, int keys) {
  PlayerPrefs prefs;
  ASSERT_EQ(AttachSave(prefs, file), "");
  for (int i = 0; i < keys; ++i)
    prefs.SetString("Key" + std::to_string(i), std::string(90, 'x'));
  prefs.SetInt("A", 1);
  ASSERT_TRUE(prefs.Commit());
}

void OverwriteMiddle(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  ASSERT_GT(bytes.size(), 4u * 4096);
  std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 4 * 4096, '\xff');
  WriteBytes(file, bytes);
}

struct DamageCase {
  std::string name;
  std::function<void(const fs::path&)> damage;
  std::string reason;  // empty: SQLite's own wording, not fixed
  friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedSaveTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsKeptAsideAndAFreshSaveStarts) {
  fs::create_directories(file_.parent_path());
  GetParam().damage(file_);
  const std::string original = ReadBytes(file_);

  PlayerPrefs prefs;
  const std::string message = AttachSave(prefs, file_);

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u) << message;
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
  EXPECT_EQ(Reopen().GetInt("LastC"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedSaveTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& f) { WriteBytes(f, std::string(5000, '\x5a') + "junk"); },
                   "file is not a database"},
        DamageCase{"ForeignDatabase",
                   [](const fs::path& f) { RawDb(f).Exec("CREATE TABLE scores(name, points)"); },
                   "it is not a save file of this game"},
        DamageCase{"UnknownVersion",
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
        DamageCase{"TextInAnIntegerRow",
                   [](const fs::path& f) {
                     WriteSave(f, 0);
                     RawDb(f).Exec("UPDATE prefs SET value = 'ten' WHERE key = 'A'");
                   },
                   "the value of \"A\" has the wrong type"},
        DamageCase{"IntegerOutOfRange",
                   [](const fs::path& f) {
                     WriteSave(f, 0);
                     RawDb(f).Exec("UPDATE prefs SET value = 2147483648 WHERE key = 'A'");
                   },
                   "the value of \"A\" has the wrong type"},
        DamageCase{"UnknownKind",
                   [](const fs::path& f) {
                     WriteSave(f, 0);
                     RawDb(f).Exec("UPDATE prefs SET kind = 9 WHERE key = 'A'");
                   },
                   "the value of \"A\" has the wrong type"},
        DamageCase{"DamagedPages",
                   [](const fs::path& f) {
                     WriteSave(f, 400);
                     OverwriteMiddle(f);
                   },
                   ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(SqliteStoreTest, EveryDamagedSaveIsKeptWithItsJournals) {
  fs::create_directories(file_.parent_path());
  for (const std::string bytes : {"first garbage", "second garbage"}) {
    WriteBytes(file_, bytes);
    WriteBytes(fs::path(file_.string() + "-wal"), bytes + " wal");
    PlayerPrefs prefs;
    EXPECT_THAT(AttachSave(prefs, file_), HasSubstr("a fresh save was started"));
  }
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> kept = {ReadBytes(aside[0]), ReadBytes(aside[1])};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage"}));
  for (const fs::path& file : aside) {
    EXPECT_EQ(ReadBytes(fs::path(file.string() + "-wal")), ReadBytes(file) + " wal");
  }
}

TEST_F(SqliteStoreTest, LockedSaveIsLeftAlone) {
  WriteSave(file_, 0);
  RawDb other(file_);
  other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = 2");

  PlayerPrefs prefs;
  const std::string message = AttachSave(prefs, file_);
  EXPECT_EQ(message, "The save file \"" + file_.string() +
                         "\" could not be opened (database is locked); progress will not be saved "
                         "in this run.");
  EXPECT_FALSE(prefs.HasStorage());
  EXPECT_THAT(AsideFiles(), IsEmpty());
}

TEST_F(SqliteStoreTest, UncreatableSaveRunsWithoutSaving) {
  WriteBytes(dir_ / "nested", "a file where a folder should be");
  PlayerPrefs prefs;
  EXPECT_THAT(AttachSave(prefs, file_),
              AllOf(StartsWith("The save file \"" + file_.string() + "\" could not be created ("),
                    HasSubstr("progress will not be saved in this run.")));
  EXPECT_FALSE(prefs.HasStorage());
  prefs.SetInt("LastC", 3);
  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(prefs.GetInt("LastC"), 3);
}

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
