#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PlayerPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore;

struct SaveOpenOptions {
  KindRule kinds;             // rows of another kind than declared are dropped as damage
  const char* vfs = nullptr;  // the SQLite file layer; null for the platform's own
};

struct SaveOpenResult {
  std::unique_ptr<SqliteStore> store;  // null: nothing can be saved in this run
  std::vector<PrefRecord> readOnly;    // what could still be read from a save that is not written
  std::string message;                 // one sentence for the player; empty when all went well
  bool refused = false;                // the path names no save (a folder, a device, a user's file)
};

// The save file: one SQLite database in WAL mode (in a browser, with the rollback journal), so a
// killed process loses at most the transaction it was writing. A commit never waits for a lock: it
// fails at once and the next frame tries again.
class SqliteStore final : public PrefsStorage {
 public:
  // Only a file of this game that is damaged is moved aside (never deleted) for a fresh one;
  // a single unreadable row is dropped and the rest kept. Anything that is not this game's
  // file is left untouched and refused.
  static SaveOpenResult Open(const std::filesystem::path& file,
                             const SaveOpenOptions& options = {});

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  ~SqliteStore() override;

  std::optional<std::vector<PrefRecord>> LoadAll() override;
  std::vector<std::string> LoadJournal() override;
  bool SaveAll(const PrefChanges& changes) override;
  std::string LastError() const override { return lastError_; }
  std::string Name() const override;

  const std::filesystem::path& File() const { return file_; }

 private:
  struct Statements;
  struct Attempt;
  class FileLock;
  SqliteStore(std::filesystem::path file, sqlite3* db, KindRule kinds);
  static Attempt TryOpen(const std::filesystem::path& file, const SaveOpenOptions& options,
                         bool ours);
  bool Run(sqlite3_stmt* statement, std::string_view doing);
  bool Write(const PrefRecord& record);
  bool Remove(const std::string& key);
  bool WriteRow(const JournalRow& row);
  bool RollBack();

  std::filesystem::path file_;
  sqlite3* db_;
  KindRule kinds_;
  std::unique_ptr<Statements> statements_;
  // Closed only after the database: closing any descriptor of the file drops SQLite's locks.
  std::unique_ptr<FileLock> lock_;
  std::string lastError_;
};

struct AttachResult {
  std::string message;   // the sentence to show the player, or ""
  bool refused = false;  // the path is no place for a save: the run must not start
};

// Opens the save at `file` into `prefs`, dropping rows that contradict prefs.Kinds().
AttachResult AttachSave(PlayerPrefs& prefs, const std::filesystem::path& file,
                        const char* vfs = nullptr);

// `overridePath` (from --save) wins, then $XDG_DATA_HOME/hexfray/save.db when absolute,
// then ~/.local/share/hexfray/save.db.
std::filesystem::path ResolveSavePath(std::string_view overridePath, const char* xdgDataHome,
                                      const char* home);
std::filesystem::path SavePathFromEnvironment(std::string_view overridePath = {});

}  // namespace engine
