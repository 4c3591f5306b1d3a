#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PlayerPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore;

// Whose the path is. One the player names may hold anything of theirs, so whatever is not a save
// of this game is refused and left untouched. The game's own default path holds nothing but its
// save, so whatever else is found there is damage: kept aside, and a fresh save is started.
enum class SavePlace { Named, Own };

struct SaveOpenOptions {
  KindRule kinds;  // rows of another kind than declared are dropped as damage
  SavePlace place = SavePlace::Named;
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
  // A battle commits every frame: once the log holds this many pages it is copied into the save
  // and emptied, so that it never fills a small disk. After the disk was found full, sooner.
  static constexpr int kWalCheckpointPages = 64;
  static constexpr int kWalFewestPages = 8;
  // The most room the log takes while no single commit writes more pages than that (4096 bytes
  // each, SQLite's default, and a 24-byte header per page beside its own 32 bytes).
  static constexpr std::uintmax_t kWalLimitBytes = 32 + 2 * kWalCheckpointPages * (4096 + 24);

  // Only a file of this game that is damaged (or anything at the game's own path that is not a
  // save) is moved aside, never deleted, for a fresh one; a single unreadable row is dropped and
  // the rest kept. Anything else is left untouched and refused, and nothing is created beside it.
  // A log that would not be replayed in full is copied, with the save, before it is opened.
  [[nodiscard]] static SaveOpenResult Open(const std::filesystem::path& file,
                                           const SaveOpenOptions& options = {});

  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  ~SqliteStore() override;

  std::optional<std::vector<PrefRecord>> LoadAll() override;
  std::vector<std::string> LoadJournal() override;
  bool SaveAll(const PrefChanges& changes) override;
  std::string LastError() const override { return lastError_; }
  std::string Name() const override;
  // The save as it stood is copied aside first, beside it ("save.db.replaced-DATE-TIME").
  bool Replace(std::span<const PrefRecord> records, std::string& kept) override;

  const std::filesystem::path& File() const { return file_; }

 private:
  struct Statements;
  struct Attempt;
  class FileLock;
  SqliteStore(std::filesystem::path file, sqlite3* db, KindRule kinds);
  static Attempt TryOpen(const std::filesystem::path& file, const SaveOpenOptions& options,
                         bool ours);
  // Moves the damaged file aside and opens a fresh save in its place.
  static SaveOpenResult StartAfresh(const std::filesystem::path& file,
                                    const SaveOpenOptions& options, const std::string& reason,
                                    const std::string& note);
  bool Transact(const PrefChanges& changes);
  static int AfterCommit(void* store, sqlite3* db, const char* name, int pages);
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
  int lastCode_ = 0;  // SQLite's code of the step that failed last
  int walPages_ = 0;  // in the log after the last commit
  int walPagesAllowed_ = kWalCheckpointPages;
};

struct AttachResult {
  std::string message;   // the sentence to show the player, or ""
  bool refused = false;  // the path is no place for a save: the run must not start
};

// Opens the save at `file` into `prefs`, dropping rows that contradict prefs.Kinds().
[[nodiscard]] AttachResult AttachSave(PlayerPrefs& prefs, const std::filesystem::path& file,
                                      SavePlace place = SavePlace::Named,
                                      const char* vfs = nullptr);

// No save of this game comes near this size (its values and two data texts, or a day's battle
// journal): a larger file is refused before anything reads it.
inline constexpr std::uintmax_t kSaveFileLimitBytes = std::uintmax_t{16} << 20;
// Why a file of `bytes` cannot be a save ("is larger than any save (...)"), or nothing.
std::optional<std::string> SizeFault(std::uintmax_t bytes);

struct SaveFileRead {
  std::vector<PrefRecord> records;
  std::vector<std::string> dropped;  // each row left out, named with what is wrong with it
  // Why the file cannot be read as a save, to follow its name ("is a folder, not a file"); empty
  // when `records` holds what it held.
  std::string fault;
};

// Reads a save file of this game as Open does (what the file is, its integrity, its format, each
// row against `kinds`) without writing anything to it or beside it. The battle journal in it is
// not read: a battle belongs to the device it was played on.
[[nodiscard]] SaveFileRead ReadSaveFile(const std::filesystem::path& file, const KindRule& kinds,
                                        const char* vfs = nullptr);

// Makes `file` a save of its own holding `records` and no journal. It is written under another
// name and moved in whole, so nothing reads it half written; a save of this game that stood
// there is moved aside first (`aside` names it), and anything else there is refused and left
// untouched. "" when done, otherwise why not, to follow the file's name.
[[nodiscard]] std::string WriteSaveFile(const std::filesystem::path& file,
                                        std::span<const PrefRecord> records,
                                        std::filesystem::path& aside, const char* vfs = nullptr);

// The save file and the files SQLite keeps beside it: nothing but the store may write them.
std::vector<std::filesystem::path> SaveFiles(const std::filesystem::path& save);
// True when `file` begins as every SQLite database does.
bool IsDatabaseFile(const std::filesystem::path& file);

// `overridePath` (from --save) wins, then $XDG_DATA_HOME/hexfray/save.db when absolute,
// then ~/.local/share/hexfray/save.db.
std::filesystem::path ResolveSavePath(std::string_view overridePath, const char* xdgDataHome,
                                      const char* home);
std::filesystem::path SavePathFromEnvironment(std::string_view overridePath = {});

}  // namespace engine
