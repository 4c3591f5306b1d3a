/*
 * Keeps typed values and journal rows in memory and passes the changes on to an optional storage
 * in batches. Setters and deletions alter the memory at once and mark what changed; Commit()
 * gathers the marked items, and clears the marks only when the storage accepts them. A key is
 * marked as written or as removed, not both, and a key marked as written has an entry, which
 * Commit() relies on when it looks the value up.
 */
#include "engine/PlayerPrefs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/FloatBits.h"

namespace engine {

namespace {

// The default handler for reads of the wrong kind, set by the constructor: it ends the process,
// unless another handler has been installed.
void AbortOnWrongKind(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::abort();
}

template <typename T>
constexpr PrefKind KindOfType() {
  // Finds the kind by building a variant that holds T and reading its index, so PrefKind and the
  // alternatives of PrefValue must stay in the same order.
  return static_cast<PrefKind>(PrefValue(std::in_place_type<T>).index());
}

// Bitwise, so that rewriting -0.0 over 0.0 (or the same NaN) is seen as a change or not exactly.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return FloatBits(*fa) == FloatBits(std::get<float>(b));
  }
  return a == b;
}

}  // namespace

PrefKind KindOf(const PrefValue& value) {
  return static_cast<PrefKind>(value.index());
}

std::string_view KindName(PrefKind kind) {
  switch (kind) {
    case PrefKind::Int:
      return "integer";
    case PrefKind::Float:
      return "float";
    case PrefKind::String:
      return "text";
  }
  return "unknown";
}

PlayerPrefs::PlayerPrefs() : wrongKindHandler_(AbortOnWrongKind) {}

// Nothing changes except the error text if loading fails, and the storage passed in is dropped. On
// success, journal rows written or cleared beforehand win over the stored journal, as uncommitted
// keys do over stored values.
bool PlayerPrefs::Attach(std::unique_ptr<PrefsStorage> storage) {
  std::optional<std::vector<PrefRecord>> records = storage->LoadAll();
  if (!records) {
    storageError_ = storage->LastError();
    return false;
  }
  Restore(std::move(*records));
  if (journal_.empty() && !journalCleared_) journal_ = storage->LoadJournal();
  storage_ = std::move(storage);
  return true;
}

// Restored values are not marked as changed, so a commit does not write them back. If a key occurs
// twice, the later record wins.
void PlayerPrefs::Restore(std::vector<PrefRecord> records) {
  for (PrefRecord& record : records) {
    if (!dirty_.contains(record.key)) entries_[record.key] = std::move(record.value);
  }
}

// Returns null both for an absent key and for one of another kind, so the getters fall back to
// zero or an empty string in either case. The pointer refers into the map and holds only until
// that entry is changed or erased.
template <typename T>
const T* PlayerPrefs::Find(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  const T* value = std::get_if<T>(&it->second);
#ifndef NDEBUG
  if (value == nullptr && wrongKindHandler_) {
    wrongKindHandler_("PlayerPrefs: key \"" + std::string(key) + "\" holds " +
                      std::string(KindName(KindOf(it->second))) + " but was read as " +
                      std::string(KindName(KindOfType<T>())));
  }
#endif
  return value;
}

int PlayerPrefs::GetInt(std::string_view key) const {
  const int* value = Find<int>(key);
  return value ? *value : 0;
}

float PlayerPrefs::GetFloat(std::string_view key) const {
  const float* value = Find<float>(key);
  return value ? *value : 0.0f;
}

std::string PlayerPrefs::GetString(std::string_view key) const {
  const std::string* value = Find<std::string>(key);
  return value ? *value : std::string();
}

bool PlayerPrefs::HasKey(std::string_view key) const {
  return entries_.contains(key);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Store(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  Store(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

// The entry goes last because its own key is still being copied from. Deleting an absent key
// records nothing for the storage.
void PlayerPrefs::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  dirty_.erase(it->first);
  removed_.insert(it->first);
  entries_.erase(it);
}

// Rows stay numbered without gaps: with three rows, index 3 appends and index 4 is ignored.
// Writing the same text again causes no commit.
void PlayerPrefs::SetJournalRow(std::size_t index, std::string text) {
  if (index > journal_.size()) return;
  if (index == journal_.size()) {
    journal_.push_back(std::move(text));
  } else {
    if (journal_[index] == text) return;
    journal_[index] = std::move(text);
  }
  journalDirty_.insert(index);
}

void PlayerPrefs::ClearJournal() {
  if (journal_.empty() && journalDirty_.empty()) return;
  journal_.clear();
  // Pending indices must go with the rows, since Commit() uses them to index journal_. Rows added
  // later are marked anew and written after the stored ones are cleared.
  journalDirty_.clear();
  journalCleared_ = true;
}

bool PlayerPrefs::AnythingToCommit() const {
  return !dirty_.empty() || !removed_.empty() || !journalDirty_.empty() || journalCleared_;
}

// An unchanged value leaves no mark, so setting the same value every frame costs no write. Setting
// a key that was deleted cancels its pending removal.
void PlayerPrefs::Store(std::string_view key, PrefValue value) {
  auto it = entries_.find(key);
  if (it != entries_.end() && SameValue(it->second, value)) return;
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  dirty_.insert(it->first);
  if (auto removed = removed_.find(key); removed != removed_.end()) removed_.erase(removed);
}

bool PlayerPrefs::Commit() {
  if (!AnythingToCommit()) return true;
  // Without a storage the marks are simply dropped, so they do not pile up.
  if (!storage_) {
    dirty_.clear();
    removed_.clear();
    journalDirty_.clear();
    journalCleared_ = false;
    return true;
  }
  std::vector<PrefRecord> records;
  records.reserve(dirty_.size());
  for (const std::string& key : dirty_)
    records.push_back({key, entries_.find(key)->second});
  const std::vector<std::string> removed(removed_.begin(), removed_.end());
  std::vector<JournalRow> rows;
  rows.reserve(journalDirty_.size());
  for (std::size_t index : journalDirty_)
    rows.push_back({index, journal_[index]});
  // The spans point into the local vectors above, so a storage or listener must copy whatever it
  // wants to keep after the call.
  const PrefChanges changes{records, removed, journalCleared_, rows};
  if (!storage_->SaveAll(changes)) {
    storageError_ = storage_->LastError();
    framesUntilRetry_ = kRetryFrames;
    // Only the first failure in a row is announced; the marks stay in place for the next attempt.
    if (!failing_) Notify(storageError_ + " Your progress is kept and saving is tried again.");
    failing_ = true;
    return false;
  }
  storageError_.clear();
  dirty_.clear();
  removed_.clear();
  journalDirty_.clear();
  journalCleared_ = false;
  if (failing_) Notify("Saving to " + storage_->Name() + " works again; every change is saved.");
  failing_ = false;
  if (commitListener_) commitListener_(changes);
  return true;
}

bool PlayerPrefs::ReplaceAll(std::vector<PrefRecord> records, std::string& kept) {
  if (!storage_) {
    storageError_ = "Progress is not saved in this run, so nothing could be kept.";
    return false;
  }
  if (!Commit()) return false;
  if (!storage_->Replace(records, kept)) {
    storageError_ = storage_->LastError();
    // A storage may refuse without giving a reason, as the default Replace() does.
    if (storageError_.empty()) storageError_ = "The save cannot be replaced here.";
    return false;
  }
  // Memory is replaced only after the storage has accepted, so a refusal leaves the current values
  // in use. The commit above has already emptied the sets of changed and removed keys.
  entries_.clear();
  for (const PrefRecord& record : records)
    entries_[record.key] = record.value;
  journal_.clear();
  journalDirty_.clear();
  journalCleared_ = false;
  if (commitListener_) commitListener_(PrefChanges{records, {}, true, {}});
  return true;
}

void PlayerPrefs::CommitFrame() {
  if (!AnythingToCommit()) return;
  // After a failure sets the counter to 30, the next 29 calls with pending changes return here and
  // the 30th tries again. A direct Commit() does not wait.
  if (failing_ && --framesUntilRetry_ > 0) return;
  // A failed commit has told the player and keeps its keys dirty for the next try.
  (void)Commit();
}

std::optional<PrefKind> PlayerPrefs::DeclaredKind(std::string_view key) const {
  // Calling an empty std::function would throw, so having no rule is answered like a key without a
  // declared kind.
  if (!kindRule_) return std::nullopt;
  return kindRule_(key);
}

void PlayerPrefs::Notify(const std::string& message) const {
  if (noticeHandler_) noticeHandler_(message);
}

}  // namespace engine
