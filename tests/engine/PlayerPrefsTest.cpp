/*
 * Checks the preference store's values in memory, its tracking of changed keys and its commits to
 * a storage backend. A changed value marks its key dirty; Commit hands the dirty ones to the
 * attached storage in one batch and clears the marks if that succeeds. With no storage attached, a
 * commit still succeeds and clears them. A fake storage records what it accepts and can refuse, so
 * retries, notices and listener calls can be followed without a real save.
 */
#include "engine/PlayerPrefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// googletest finds this by argument-dependent lookup, so it has to sit in PrefRecord's own
// namespace and not in the unnamed one below.
void PrintTo(const PrefRecord& record, std::ostream* out) {
  *out << record.key << "=";
  std::visit([out](const auto& value) { *out << ::testing::PrintToString(value); }, record.value);
}

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Keeps what it was given; can be told to refuse saves.
class FakeStorage : public PrefsStorage {
 public:
  explicit FakeStorage(std::vector<PrefRecord> stored) : stored_(std::move(stored)) {}
  std::optional<std::vector<PrefRecord>> LoadAll() override { return stored_; }
  bool SaveAll(const PrefChanges& changes) override {
    // Counted before the refusal, so attempts includes failed saves while batches and removals
    // hold accepted ones.
    ++attempts;
    if (refuse) return false;
    batches.emplace_back(changes.written.begin(), changes.written.end());
    removals.emplace_back(changes.removed.begin(), changes.removed.end());
    return true;
  }
  std::string LastError() const override { return "disk full"; }

  bool refuse = false;
  int attempts = 0;
  std::vector<std::vector<PrefRecord>> batches;
  std::vector<std::vector<std::string>> removals;

 private:
  std::vector<PrefRecord> stored_;
};

TEST(PlayerPrefsTest, AbsentKeysReadAsDefaults) {
  PlayerPrefs prefs;
  EXPECT_EQ(prefs.GetInt("LastC"), 0);
  EXPECT_EQ(prefs.GetFloat("Master"), 0.0f);
  EXPECT_EQ(prefs.GetString("SelectedCharacter"), "");
  // The reads above must not have created the key.
  EXPECT_FALSE(prefs.HasKey("LastC"));
  EXPECT_THAT(prefs.Entries(), IsEmpty());
}

TEST(PlayerPrefsTest, WritesAreReadBackExactlyAndListedInKeyOrder) {
  PlayerPrefs prefs;
  // The smallest positive float would be lost if a value were rounded or flushed to zero on the
  // way.
  const float tiny = std::numeric_limits<float>::denorm_min();
  prefs.SetString("Text", "say \"hi\" — ドラゴン 🐉\n'; DROP TABLE prefs; --");
  prefs.SetFloat("Tiny", tiny);
  prefs.SetFloat("Master", 0.1f);
  prefs.SetInt("LastC", std::numeric_limits<int>::min());
  prefs.SetInt("LastC", std::numeric_limits<int>::max());

  EXPECT_EQ(prefs.GetInt("LastC"), std::numeric_limits<int>::max());
  EXPECT_EQ(prefs.GetFloat("Master"), 0.1f);
  EXPECT_EQ(prefs.GetFloat("Tiny"), tiny);
  EXPECT_EQ(prefs.GetString("Text"), "say \"hi\" — ドラゴン 🐉\n'; DROP TABLE prefs; --");
  EXPECT_TRUE(prefs.HasKey("Tiny"));
  EXPECT_FALSE(prefs.HasKey("tiny")) << "keys are case-sensitive";
  std::vector<std::string> keys;
  for (const auto& [key, value] : prefs.Entries())
    keys.push_back(key);
  // Sorted by key, not by time of writing: Text was set first and LastC last.
  EXPECT_THAT(keys, ElementsAre("LastC", "Master", "Text", "Tiny"));
  EXPECT_EQ(KindOf(prefs.Entries().at("Master")), PrefKind::Float);
}

TEST(PlayerPrefsTest, OnlyChangedValuesBecomeDirtyAndCommitCleansThem) {
  PlayerPrefs prefs;
  prefs.SetInt("A", 1);
  prefs.SetFloat("Zero", 0.0f);
  ASSERT_TRUE(prefs.Commit());
  EXPECT_THAT(prefs.DirtyKeys(), IsEmpty());

  prefs.SetInt("A", 1);
  EXPECT_THAT(prefs.DirtyKeys(), IsEmpty()) << "rewriting the same value is no change";
  // 0.0f == -0.0f holds, so a plain comparison would miss this change; signbit below tells the two
  // apart.
  prefs.SetFloat("Zero", -0.0f);
  prefs.SetInt("B", 2);
  EXPECT_THAT(prefs.DirtyKeys(), ElementsAre("B", "Zero"));
  EXPECT_TRUE(std::signbit(prefs.GetFloat("Zero")));
}

TEST(PlayerPrefsTest, CommitHandsOnlyDirtyValuesToStorageInOneBatch) {
  auto owned = std::make_unique<FakeStorage>(std::vector<PrefRecord>{{"LastC", 500}});
  // Taken before the move: prefs owns the storage from Attach on, and the reference is good as
  // long as prefs keeps it.
  FakeStorage& storage = *owned;
  PlayerPrefs prefs;
  prefs.SetFloat("Master", 0.5f);  // written before the save was opened: the newer value wins
  ASSERT_TRUE(prefs.Attach(std::move(owned)));
  EXPECT_EQ(prefs.GetInt("LastC"), 500);

  // LastC goes from the loaded 500 to 800. Master was dirty before Attach and stays so, which puts
  // both in one batch.
  prefs.SetInt("LastC", prefs.GetInt("LastC") + 300);
  ASSERT_TRUE(prefs.Commit());
  ASSERT_EQ(storage.batches.size(), 1u);
  EXPECT_THAT(storage.batches[0],
              ElementsAre(PrefRecord{"LastC", 800}, PrefRecord{"Master", 0.5f}));

  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(storage.batches.size(), 1u) << "nothing dirty, nothing written";
}

TEST(PlayerPrefsTest, FailedCommitKeepsKeysDirtyForTheNextFrame) {
  auto owned = std::make_unique<FakeStorage>(std::vector<PrefRecord>{});
  FakeStorage& storage = *owned;
  PlayerPrefs prefs;
  ASSERT_TRUE(prefs.Attach(std::move(owned)));
  prefs.SetInt("LastC", 1);
  storage.refuse = true;
  EXPECT_FALSE(prefs.Commit());
  EXPECT_EQ(prefs.StorageError(), "disk full");
  // The key is still dirty, so the next Commit sends it without another SetInt.
  EXPECT_THAT(prefs.DirtyKeys(), ElementsAre("LastC"));

  storage.refuse = false;
  EXPECT_TRUE(prefs.Commit());
  EXPECT_THAT(storage.batches, ElementsAre(ElementsAre(PrefRecord{"LastC", 1})));
  EXPECT_EQ(prefs.StorageError(), "");
}

TEST(PlayerPrefsTest, WhileSavingFailsTheFrameCommitRetriesAtItsOwnPace) {
  auto owned = std::make_unique<FakeStorage>(std::vector<PrefRecord>{});
  FakeStorage& storage = *owned;
  PlayerPrefs prefs;
  std::vector<std::string> notices;
  prefs.SetNoticeHandler([&](const std::string& notice) { notices.push_back(notice); });
  ASSERT_TRUE(prefs.Attach(std::move(owned)));
  storage.refuse = true;
  for (int frame = 0; frame < 3 * PlayerPrefs::kRetryFrames; ++frame) {
    // A new value each frame keeps the key dirty, so it is the pacing in CommitFrame that limits
    // the attempts, not a lack of changes.
    prefs.SetInt("LastC", frame);
    prefs.CommitFrame();
  }
  // Three times kRetryFrames frames give three attempts, and the three failures give a single
  // notice.
  EXPECT_EQ(storage.attempts, 3);
  EXPECT_EQ(notices,
            std::vector<std::string>{"disk full Your progress is kept and saving is tried again."});

  storage.refuse = false;
  EXPECT_TRUE(prefs.Commit()) << "an explicit commit (the one at exit) never waits its turn";
  EXPECT_THAT(notices, ElementsAre(HasSubstr("tried again"),
                                   "Saving to the save works again; every change is saved."));
  // Later values replaced the refused ones in memory, so one record with the last frame's value is
  // written.
  EXPECT_THAT(storage.batches,
              ElementsAre(ElementsAre(PrefRecord{"LastC", 3 * PlayerPrefs::kRetryFrames - 1})));
}

// The browser copies the save out on this call: only a commit that wrote may make it, and
// what it wrote says how soon.
TEST(PlayerPrefsTest, CommitListenerHearsOnlyCommitsThatWroteAndWhat) {
  auto owned = std::make_unique<FakeStorage>(std::vector<PrefRecord>{});
  FakeStorage& storage = *owned;
  PlayerPrefs prefs;
  int heard = 0;
  std::vector<PrefRecord> written;
  std::vector<JournalRow> rows;
  prefs.SetCommitListener([&](const PrefChanges& changes) {
    ++heard;
    written.assign(changes.written.begin(), changes.written.end());
    rows.assign(changes.rows.begin(), changes.rows.end());
  });
  prefs.SetInt("Coin", 5);
  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(heard, 0) << "no storage yet";

  ASSERT_TRUE(prefs.Attach(std::move(owned)));
  prefs.SetInt("Coin", 6);
  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(heard, 1);
  EXPECT_THAT(written, ElementsAre(PrefRecord{"Coin", 6}));
  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(heard, 1) << "nothing dirty, nothing written";

  // A journal row alone is enough to make a commit write and notify. Coin is clean by now, so the
  // list of written values is empty.
  prefs.SetJournalRow(0, "frame 1");
  EXPECT_TRUE(prefs.Commit());
  EXPECT_EQ(heard, 2);
  EXPECT_THAT(written, IsEmpty());
  EXPECT_THAT(rows, ElementsAre(JournalRow{0, "frame 1"}));

  storage.refuse = true;
  prefs.SetInt("Coin", 7);
  EXPECT_FALSE(prefs.Commit());
  EXPECT_EQ(heard, 2) << "a failed commit wrote nothing";
}

TEST(PlayerPrefsTest, ReadingAnotherKindReportsInDebugAndReadsTheDefault) {
  PlayerPrefs prefs;
  std::vector<std::string> reports;
  // With a handler set, a wrong-kind read in a debug build reports and carries on instead of
  // aborting.
  prefs.SetWrongKindHandler([&](const std::string& message) { reports.push_back(message); });
  prefs.SetInt("LastC", 7);
  prefs.SetString("SelectedSword", "Sword2");

  EXPECT_EQ(prefs.GetFloat("LastC"), 0.0f);
  EXPECT_EQ(prefs.GetInt("SelectedSword"), 0);
  EXPECT_EQ(prefs.GetInt("LastC"), 7) << "the stored value is untouched";
#ifdef NDEBUG
  EXPECT_THAT(reports, IsEmpty());
#else
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_THAT(reports[0], AllOf(HasSubstr("\"LastC\""), HasSubstr("integer"), HasSubstr("float")));
  EXPECT_THAT(reports[1],
              AllOf(HasSubstr("\"SelectedSword\""), HasSubstr("text"), HasSubstr("integer")));
#endif
}

#ifndef NDEBUG
TEST(PlayerPrefsDeathTest, WrongKindAbortsByDefaultInDebug) {
  PlayerPrefs prefs;
  prefs.SetFloat("Master", 1.0f);
  // The read runs in a child process and the pattern is matched against its stderr, so the abort
  // does not end the test run.
  EXPECT_DEATH(prefs.GetString("Master"), "\"Master\" holds float but was read as text");
}
#endif

}  // namespace
}  // namespace engine
