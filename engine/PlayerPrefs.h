#pragma once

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

// Where committed values outlive the run; PlayerPrefs without one is a pure memory store.
class PrefsStorage {
 public:
  virtual ~PrefsStorage() = default;
  virtual std::optional<std::vector<PrefRecord>> LoadAll() = 0;
  // All records or none: a failed save leaves the stored values as they were.
  virtual bool SaveAll(std::span<const PrefRecord> records) = 0;
  virtual std::string LastError() const = 0;
};

// The player's typed key-value store. Reads and writes work on memory; Commit() hands the
// values changed since the last commit to the attached storage in one batch.
class PlayerPrefs {
 public:
  using EntryMap = std::map<std::string, PrefValue, std::less<>>;
  using KeySet = std::set<std::string, std::less<>>;
  // Told about a read of a key with another kind than it holds (debug builds only).
  using WrongKindHandler = std::function<void(const std::string& message)>;

  PlayerPrefs();

  // Loads the stored values; keys written before and not yet committed keep their new value.
  bool Attach(std::unique_ptr<PrefsStorage> storage);
  bool HasStorage() const { return storage_ != nullptr; }

  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  std::string GetString(std::string_view key) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  const EntryMap& Entries() const { return entries_; }
  const KeySet& DirtyKeys() const { return dirty_; }

  // On failure the keys stay dirty, so the next commit tries them again.
  bool Commit();
  // Why the last Attach() or Commit() failed; empty after a successful commit.
  const std::string& StorageError() const { return storageError_; }

  void SetWrongKindHandler(WrongKindHandler handler) { wrongKindHandler_ = std::move(handler); }

 private:
  template <typename T>
  const T* Find(std::string_view key) const;
  void Store(std::string_view key, PrefValue value);

  EntryMap entries_;
  KeySet dirty_;
  std::unique_ptr<PrefsStorage> storage_;
  std::string storageError_;
  WrongKindHandler wrongKindHandler_;
};

}  // namespace engine
