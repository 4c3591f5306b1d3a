#include "engine/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/FloatBits.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x48584652;  // "HXFR" in the file header
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 250;
#ifdef __EMSCRIPTEN__
// In a browser the file lives in memory and is copied to the page's storage after a commit, one
// snapshot of every file at once. WAL's shared-memory index needs mappings that memory files do
// not share, so the rollback journal: between transactions the database is the only file.
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL";
#endif

// Floats are kept as their bit pattern: exact, and SQLite would store a NaN as NULL.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1213744722;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1213744722);

// Damaged files are moved aside; blocked ones (locked, disk full, read-only) are left alone,
// since the file itself may be sound.
enum class Damage { None, Damaged, Blocked };

Damage Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
      return Damage::Blocked;
    case SQLITE_IOERR:
      return code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ ? Damage::Damaged
                                                                          : Damage::Blocked;
    default:
      return Damage::Damaged;
  }
}

struct Failure {
  Damage damage = Damage::None;
  std::string reason;
};

Failure SqlFailure(sqlite3* db, int code) {
  return {Classify(code), db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  return Statement(statement);
}

std::string Quoted(const fs::path& file) {
  std::string quoted(1, '"');
  quoted += file.string();
  quoted += '"';
  return quoted;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text ? text : "", sqlite3_column_bytes(statement, column));
}

std::optional<Failure> Exec(sqlite3* db, const char* sql) {
  int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return SqlFailure(db, code);
  return std::nullopt;
}

// First column of the first row of a statement without parameters.
std::optional<Failure> QueryOne(sqlite3* db, const char* sql, std::string& text) {
  Statement statement = Prepare(db, sql);
  if (!statement) return SqlFailure(db, sqlite3_errcode(db));
  int code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return SqlFailure(db, code);
  text = ColumnText(statement.get(), 0);
  return std::nullopt;
}

std::optional<Failure> CheckIntegrity(sqlite3* db) {
  std::string verdict;
  if (auto failure = QueryOne(db, "PRAGMA integrity_check", verdict)) return failure;
  if (verdict != "ok") return Failure{Damage::Damaged, "it failed its integrity check"};
  return std::nullopt;
}

std::optional<Failure> CheckOrCreateSchema(sqlite3* db) {
  std::string applicationId, version, tables;
  if (auto failure = QueryOne(db, "PRAGMA application_id", applicationId)) return failure;
  if (auto failure = QueryOne(db, "PRAGMA user_version", version)) return failure;
  if (auto failure = QueryOne(db, "SELECT count(*) FROM sqlite_schema", tables)) return failure;
  if (applicationId == "0" && version == "0" && tables == "0") return Exec(db, kCreateSchema);
  if (applicationId != std::to_string(kApplicationId)) {
    return Failure{Damage::Damaged, "it is not a save file of this game"};
  }
  if (version != std::to_string(kSchemaVersion)) {
    return Failure{Damage::Damaged, "its format version " + version + " is unknown"};
  }
  return std::nullopt;
}

std::optional<PrefValue> ReadValue(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
  const int type = sqlite3_column_type(row, 2);
  const sqlite3_int64 number = sqlite3_column_int64(row, 2);
  if (kind == static_cast<int>(PrefKind::Int) && type == SQLITE_INTEGER && number >= INT_MIN &&
      number <= INT_MAX) {
    return PrefValue(static_cast<int>(number));
  }
  if (kind == static_cast<int>(PrefKind::Float) && type == SQLITE_INTEGER && number >= 0 &&
      number <= UINT32_MAX) {
    return PrefValue(BitsFloat(static_cast<std::uint32_t>(number)));
  }
  if (kind == static_cast<int>(PrefKind::String) && type == SQLITE_TEXT) {
    return PrefValue(ColumnText(row, 2));
  }
  return std::nullopt;
}

std::optional<Failure> ReadRecords(sqlite3* db, sqlite3_stmt* select,
                                   std::vector<PrefRecord>& records) {
  int code;
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
      sqlite3_reset(select);
      return Failure{Damage::Damaged, "it holds a key that is not a text"};
    }
    std::string key = ColumnText(select, 0);
    std::optional<PrefValue> value = ReadValue(select);
    if (!value) {
      sqlite3_reset(select);
      return Failure{Damage::Damaged, "the value of \"" + key + "\" has the wrong type"};
    }
    records.push_back({std::move(key), std::move(*value)});
  }
  std::optional<Failure> failure;
  if (code != SQLITE_DONE) failure = SqlFailure(db, code);
  sqlite3_reset(select);
  return failure;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool Taken(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Returns 0 or an errno; an existing target is never replaced.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // Without the flag: a hard link refuses an existing target just the same.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST || errno == ENOENT) return errno;
  // A filesystem without hard links (a browser's): claim the name first, so that a file already
  // there is refused, then move over the empty claim.
  int claim = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (claim < 0) return errno;
  close(claim);
  if (rename(from.c_str(), to.c_str()) != 0) {
    int error = errno;
    unlink(to.c_str());
    return error;
  }
  return 0;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

fs::path FreeAsideName(const fs::path& file) {
  const std::string base = ".corrupt-" + TimeStamp();
  for (int n = 1;; ++n) {
    fs::path aside = WithSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
    if (!Taken(aside) && !Taken(WithSuffix(aside, "-wal")) && !Taken(WithSuffix(aside, "-shm"))) {
      return aside;
    }
  }
}

struct MoveOutcome {
  fs::path aside;
  std::string error;
};

// The -wal and -shm go along: a fresh database must not pick up the old one's journal.
MoveOutcome MoveAside(const fs::path& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path aside = FreeAsideName(file);
    int error = RenameNoReplace(file, aside);
    if (error == EEXIST) continue;
    if (error != 0) return {{}, std::strerror(error)};
    for (std::string_view suffix : {"-wal", "-shm"}) {
      if (!Taken(WithSuffix(file, suffix))) continue;
      error = RenameNoReplace(WithSuffix(file, suffix), WithSuffix(aside, suffix));
      if (error != 0) return {aside, std::strerror(error)};
    }
    return {aside, {}};
  }
  return {{}, "no free name was found"};
}

std::string NotSaved(const fs::path& file, std::string_view what, std::string_view reason) {
  return "The save file " + Quoted(file) + " " + std::string(what) + " (" + std::string(reason) +
         "); progress will not be saved in this run.";
}

}  // namespace

struct SqliteStore::Statements {
  Statement select, upsert, begin, commit, rollback;
};

struct SqliteStore::Attempt {
  std::unique_ptr<SqliteStore> store;
  Failure failure;
};

SqliteStore::SqliteStore(fs::path file, sqlite3* db)
    : file_(std::move(file)), db_(db), statements_(std::make_unique<Statements>()) {}

SqliteStore::~SqliteStore() {
  statements_.reset();
  sqlite3_close_v2(db_);
}

SqliteStore::Attempt SqliteStore::TryOpen(const fs::path& file) {
  sqlite3* db = nullptr;
  int code =
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Attempt attempt{std::unique_ptr<SqliteStore>(new SqliteStore(file, db)), {}};
  if (code != SQLITE_OK) return {nullptr, SqlFailure(db, code)};
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Nothing is written until the file has passed, so a damaged one is kept as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::optional<Failure> failure = CheckIntegrity(db);
  if (!failure) failure = CheckOrCreateSchema(db);
  if (failure) return {nullptr, *failure};

  Statements& s = *attempt.store->statements_;
  s.select = Prepare(db, "SELECT key, kind, value FROM prefs");
  s.upsert =
      Prepare(db,
              "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
              " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  s.begin = Prepare(db, "BEGIN IMMEDIATE");
  s.commit = Prepare(db, "COMMIT");
  s.rollback = Prepare(db, "ROLLBACK");
  if (!s.select || !s.upsert || !s.begin || !s.commit || !s.rollback) {
    return {nullptr, {Damage::Damaged, "it does not hold the expected table"}};
  }
  std::vector<PrefRecord> records;
  if (auto bad = ReadRecords(db, s.select.get(), records)) return {nullptr, *bad};
  if (auto bad = Exec(db, kJournalMode)) {
    return {nullptr, *bad};
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return attempt;
}

SaveOpenResult SqliteStore::Open(const fs::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return {nullptr, NotSaved(file, "could not be created", ec.message())};
  const bool existed = Taken(file);
  Attempt first = TryOpen(file);
  if (first.store) return {std::move(first.store), {}};
  const std::string& reason = first.failure.reason;
  if (!existed) return {nullptr, NotSaved(file, "could not be created", reason)};
  if (first.failure.damage == Damage::Blocked) {
    return {nullptr, NotSaved(file, "could not be opened", reason)};
  }
  MoveOutcome moved = MoveAside(file);
  if (moved.aside.empty()) {
    return {nullptr,
            NotSaved(file, "could not be read (" + reason + ") nor moved aside", moved.error)};
  }
  const std::string kept = "The save file " + Quoted(file) + " could not be read (" + reason +
                           "); it was kept as " + Quoted(moved.aside);
  Attempt fresh = moved.error.empty() ? TryOpen(file) : Attempt{};
  if (!fresh.store) {
    const std::string& why = moved.error.empty() ? fresh.failure.reason : moved.error;
    return {nullptr, kept + ", but a fresh save could not be started (" + why +
                         "), so progress will not be saved in this run."};
  }
  return {std::move(fresh.store), kept + " and a fresh save was started."};
}

std::optional<std::vector<PrefRecord>> SqliteStore::LoadAll() {
  std::vector<PrefRecord> records;
  if (auto failure = ReadRecords(db_, statements_->select.get(), records)) {
    lastError_ = "The save file " + Quoted(file_) + " could not be read (" + failure->reason + ").";
    return std::nullopt;
  }
  return records;
}

bool SqliteStore::SaveAll(std::span<const PrefRecord> records) {
  if (!Run(statements_->begin.get(), "written")) return false;
  for (const PrefRecord& record : records) {
    if (!Write(record)) return RollBack();
  }
  if (!Run(statements_->commit.get(), "written")) return RollBack();
  return true;
}

bool SqliteStore::Write(const PrefRecord& record) {
  sqlite3_stmt* upsert = statements_->upsert.get();
  sqlite3_bind_text64(upsert, 1, record.key.data(), record.key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert, 2, static_cast<int>(KindOf(record.value)));
  if (const int* number = std::get_if<int>(&record.value)) {
    sqlite3_bind_int64(upsert, 3, *number);
  } else if (const float* real = std::get_if<float>(&record.value)) {
    sqlite3_bind_int64(upsert, 3, FloatBits(*real));
  } else {
    const std::string& text = std::get<std::string>(record.value);
    sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  bool written = Run(upsert, "written");
  sqlite3_clear_bindings(upsert);
  return written;
}

bool SqliteStore::RollBack() {
  if (!sqlite3_get_autocommit(db_)) {
    const std::string cause = lastError_;
    Run(statements_->rollback.get(), "rolled back");
    lastError_ = cause;
  }
  return false;
}

bool SqliteStore::Run(sqlite3_stmt* statement, std::string_view doing) {
  int code = sqlite3_step(statement);
  if (code != SQLITE_DONE && code != SQLITE_ROW) {
    lastError_ = "The save file " + Quoted(file_) + " could not be " + std::string(doing) + " (" +
                 sqlite3_errmsg(db_) + ").";
  }
  sqlite3_reset(statement);
  return code == SQLITE_DONE || code == SQLITE_ROW;
}

std::string AttachSave(PlayerPrefs& prefs, const fs::path& file) {
  SaveOpenResult opened = SqliteStore::Open(file);
  if (opened.store && !prefs.Attach(std::move(opened.store))) {
    return prefs.StorageError() + " Progress will not be saved in this run.";
  }
  return opened.message;
}

fs::path ResolveSavePath(std::string_view overridePath, const char* xdgDataHome, const char* home) {
  if (!overridePath.empty()) return fs::path(overridePath);
  // Relative or empty values are to be ignored, as the base directory rules say.
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    return fs::path(xdgDataHome) / "hexfray" / "save.db";
  }
  const fs::path base = home && *home ? fs::path(home) : fs::path();
  return base / ".local" / "share" / "hexfray" / "save.db";
}

fs::path SavePathFromEnvironment(std::string_view overridePath) {
  return ResolveSavePath(overridePath, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace engine
