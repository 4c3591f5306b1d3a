#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The alternatives are in PrefKind order.
using PrefValue = std::variant<int, float, std::string>;
enum class PrefKind { Int, Float, String };

PrefKind KindOf(const PrefValue& value);
std::string_view KindName(PrefKind kind);

struct PrefRecord {
  std::string key;
  PrefValue value;
  friend bool operator==(const PrefRecord&, const PrefRecord&) = default;
};

struct JournalRow {
  std::size_t index;
  std::string text;
  friend bool operator==(const JournalRow&, const JournalRow&) = default;
};

// What one commit hands to the storage: everything changed since the last one.
struct PrefChanges {
  std::span<const PrefRecord> written;
  std::span<const std::string> removed;
  bool journalCleared = false;  // every stored journal row goes before `rows` are written
  std::span<const JournalRow> rows;
};

// Where committed values outlive the run; PlayerPrefs without one is a pure memory store.
class PrefsStorage {
 public:
  virtual ~PrefsStorage() = default;
  virtual std::optional<std::vector<PrefRecord>> LoadAll() = 0;
  // The journal's rows by index; a row that cannot be read comes back as an empty text.
  virtual std::vector<std::string> LoadJournal() { return {}; }
  // All changes or none: a failed save leaves the stored values as they were.
  [[nodiscard]] virtual bool SaveAll(const PrefChanges& changes) = 0;
  virtual std::string LastError() const = 0;
  // How the player knows this storage ("the save file \"...\""); shown when saving recovers.
  virtual std::string Name() const { return "the save"; }
  // Every stored value and journal row replaced by `records` in one transaction, after the
  // stored save as it stood is kept somewhere (`kept` says where, for the player). False:
  // nothing changed. A storage that cannot keep the old save takes no replacement.
  [[nodiscard]] virtual bool Replace(std::span<const PrefRecord> records, std::string& kept) {
    (void)records, (void)kept;
    return false;
  }
};

// The kind a key is always kept as, when the game declares one; rows of another kind are damage.
using KindRule = std::function<std::optional<PrefKind>(std::string_view key)>;

// The player's typed key-value store. Reads and writes work on memory; Commit() hands the
// values changed since the last commit to the attached storage in one batch.
class PlayerPrefs {
 public:
  using EntryMap = std::map<std::string, PrefValue, std::less<>>;
  using KeySet = std::set<std::string, std::less<>>;
  // Told about a read of a key with another kind than it holds (debug builds only).
  using WrongKindHandler = std::function<void(const std::string& message)>;
  // Told once when saving starts failing and once when it works again.
  using NoticeHandler = std::function<void(const std::string& message)>;
  // Frames between two attempts while saving fails, so a full disk is not hammered every frame.
  static constexpr int kRetryFrames = 30;

  PlayerPrefs();

  // Loads the stored values; keys written before and not yet committed keep their new value.
  [[nodiscard]] bool Attach(std::unique_ptr<PrefsStorage> storage);
  bool HasStorage() const { return storage_ != nullptr; }
  // Values read from a save that cannot be written: shown, never written back.
  void Restore(std::vector<PrefRecord> records);

  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // The key reads as absent again, here and, after the next commit, in the storage.
  void DeleteKey(std::string_view key);

  // The journal: numbered text rows kept beside the values and committed in the same
  // transaction, so a run that is killed leaves them as they stood at its last committed frame.
  const std::vector<std::string>& JournalRows() const { return journal_; }
  // Replaces row `index`, or appends it when `index` is the row count; further out is ignored.
  void SetJournalRow(std::size_t index, std::string text);
  void ClearJournal();

  const EntryMap& Entries() const { return entries_; }
  const KeySet& DirtyKeys() const { return dirty_; }

  // On failure the keys stay dirty, so the next commit tries them again.
  [[nodiscard]] bool Commit();
  // Every value and the journal become `records`, here and in the storage, which keeps the save
  // it held (`kept` says where). False when there is no storage, when the last changes cannot be
  // committed first (the kept save would miss them) or the storage refuses: nothing changed,
  // and StorageError() says why.
  [[nodiscard]] bool ReplaceAll(std::vector<PrefRecord> records, std::string& kept);
  // The end-of-frame commit: while saving fails it tries only every kRetryFrames frames.
  void CommitFrame();
  // Why the last Attach() or Commit() failed; empty after a successful commit.
  const std::string& StorageError() const { return storageError_; }
  bool SavingFails() const { return failing_; }

  void SetWrongKindHandler(WrongKindHandler handler) { wrongKindHandler_ = std::move(handler); }
  void SetNoticeHandler(NoticeHandler handler) { noticeHandler_ = std::move(handler); }
  void SetKindRule(KindRule rule) { kindRule_ = std::move(rule); }
  const KindRule& Kinds() const { return kindRule_; }
  // The kind `key` must be kept as, or nothing when any kind will do.
  std::optional<PrefKind> DeclaredKind(std::string_view key) const;
  // Told after every commit that wrote to the storage, with what it wrote: a browser copies
  // the save out then.
  using CommitListener = std::function<void(const PrefChanges& written)>;
  void SetCommitListener(CommitListener listener) { commitListener_ = std::move(listener); }

 private:
  template <typename T>
  const T* Find(std::string_view key) const;
  void Store(std::string_view key, PrefValue value);

  bool AnythingToCommit() const;

  EntryMap entries_;
  KeySet dirty_;
  KeySet removed_;
  std::vector<std::string> journal_;
  std::set<std::size_t> journalDirty_;
  bool journalCleared_ = false;
  std::unique_ptr<PrefsStorage> storage_;
  void Notify(const std::string& message) const;

  std::string storageError_;
  bool failing_ = false;
  int framesUntilRetry_ = 0;
  WrongKindHandler wrongKindHandler_;
  NoticeHandler noticeHandler_;
  KindRule kindRule_;
  CommitListener commitListener_;
};

}  // namespace engine
