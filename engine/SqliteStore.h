#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/PlayerPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore;

struct SaveOpenResult {
  std::unique_ptr<SqliteStore> store;  // null: nothing can be saved in this run
  std::string message;                 // one sentence for the player; empty when all went well
};

// The save file: one SQLite database in WAL mode (in a browser, with the rollback journal), so a
// killed process loses at most the transaction it was writing.
class SqliteStore final : public PrefsStorage {
 public:
  // A damaged save is moved aside next to itself and a fresh one started; it is never deleted.
  static SaveOpenResult Open(const std::filesystem::path& file);

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  ~SqliteStore() override;

  std::optional<std::vector<PrefRecord>> LoadAll() override;
  bool SaveAll(std::span<const PrefRecord> records) override;
  std::string LastError() const override { return lastError_; }

  const std::filesystem::path& File() const { return file_; }

 private:
  struct Statements;
  struct Attempt;
  SqliteStore(std::filesystem::path file, sqlite3* db);
  static Attempt TryOpen(const std::filesystem::path& file);
  bool Run(sqlite3_stmt* statement, std::string_view doing);
  bool Write(const PrefRecord& record);
  bool RollBack();

  std::filesystem::path file_;
  sqlite3* db_;
  std::unique_ptr<Statements> statements_;
  std::string lastError_;
};

// Opens the save at `file` into `prefs`; returns the sentence to show the player, or "".
std::string AttachSave(PlayerPrefs& prefs, const std::filesystem::path& file);

// `overridePath` (from --save) wins, then $XDG_DATA_HOME/hexfray/save.db when absolute,
// then ~/.local/share/hexfray/save.db.
std::filesystem::path ResolveSavePath(std::string_view overridePath, const char* xdgDataHome,
                                      const char* home);
std::filesystem::path SavePathFromEnvironment(std::string_view overridePath = {});

}  // namespace engine
