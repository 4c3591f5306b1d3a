#include "engine/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/FloatBits.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kApplicationId = 0x48584652;  // "HXFR" in the file header
constexpr int kSchemaVersion = 1;
constexpr char kSqliteMagic[] = "SQLite format 3";  // the first 16 bytes, with its NUL
#ifdef __EMSCRIPTEN__
// In a browser the file lives in memory and is copied to the page's storage between frames, after
// a commit; a tab that dies loses the memory with it, so only those copies last, and none of them
// is ever taken inside a transaction. A journal on that memory would guard nothing a crash leaves:
// the rollback journal is kept in SQLite's own memory (a failed commit still rolls back), nothing
// is flushed, and the page's one connection keeps its lock, so a commit of every battle frame
// does not look for another's journal in the memory files each time. Between transactions the
// database is the only file, and WAL's shared-memory index needs mappings memory files lack.
constexpr const char* kJournalMode =
    "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE";
#else
// With WAL, NORMAL syncs at checkpoints and not at every commit: a power cut may lose the latest
// commits but does not corrupt the file.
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
// The schema text has to spell the id in decimal; this keeps it equal to the constant that
// ReadHeader and CheckOrCreateSchema compare with.
static_assert(kApplicationId == 1213744722);
// Added to saves of the first format as they are opened: older games leave it alone, so the
// format number stays.
constexpr const char* kCreateJournal =
    "CREATE TABLE IF NOT EXISTS journal(seq INTEGER PRIMARY KEY NOT NULL, row NOT NULL)";

// Damaged files of this game are moved aside; blocked ones (locked, full, read-only) are left
// alone, since the file itself may be sound; foreign ones are never touched.
enum class Damage { None, Damaged, Blocked, Foreign };

// The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff
// is 10, SQLITE_IOERR. Only failed or short reads count as damage among the I/O errors; a failed
// write or sync says nothing about the stored data and stays Blocked.
Damage Classify(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return Damage::Damaged;
    case SQLITE_IOERR:
      return code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ ? Damage::Damaged
                                                                          : Damage::Blocked;
    default:
      return Damage::Blocked;
  }
}

struct Failure {
  Damage damage = Damage::None;
  std::string reason;
};

// Copies the message at once, because the next call on the connection may replace it. Without a
// connection the general text for the code is used.
Failure SqlFailure(sqlite3* db, int code) {
  return {Classify(code), db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ValueDeleter {
  void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
};
using Value = std::unique_ptr<sqlite3_value, ValueDeleter>;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// A failed prepare gives a null Statement, so callers must test it before stepping.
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
  // The length is asked for after the text, so it counts the converted UTF-8 bytes. Passing it
  // keeps NUL bytes inside the text; a NULL column becomes an empty string.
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

// A database nobody has claimed becomes a save when `create` says so; otherwise it is damage.
std::optional<Failure> CheckSchema(sqlite3* db, bool create) {
  std::string applicationId, version, tables;
  if (auto failure = QueryOne(db, "PRAGMA application_id", applicationId)) return failure;
  if (auto failure = QueryOne(db, "PRAGMA user_version", version)) return failure;
  if (auto failure = QueryOne(db, "SELECT count(*) FROM sqlite_schema", tables)) return failure;
  if (applicationId == "0" && version == "0" && tables == "0") {
    if (create) return Exec(db, kCreateSchema);
    return Failure{Damage::Foreign, "it is an empty database, not a save"};
  }
  if (applicationId != std::to_string(kApplicationId)) {
    return Failure{Damage::Foreign, "it is a database of another program"};
  }
  if (version != std::to_string(kSchemaVersion)) {
    return Failure{Damage::Damaged, "its format version " + version + " is unknown"};
  }
  return std::nullopt;
}

std::string WithArticle(PrefKind kind) {
  const std::string name(KindName(kind));
  return (kind == PrefKind::Int ? "an " : "a ") + name;
}

std::optional<PrefValue> ReadValue(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 kind = sqlite3_column_int64(row, 1);
  // Asked for before the value is read, since a conversion by a column call leaves the reported
  // type undefined.
  const int type = sqlite3_column_type(row, 2);
  const sqlite3_int64 number = sqlite3_column_int64(row, 2);
  if (kind == static_cast<int>(PrefKind::Int) && type == SQLITE_INTEGER && number >= INT_MIN &&
      number <= INT_MAX) {
    return PrefValue(static_cast<int>(number));
  }
  // The stored number is the unsigned 32-bit pattern, so anything outside 0 to 4294967295 is
  // rejected before the cast could cut it short. 1.0f is stored as 1065353216.
  if (kind == static_cast<int>(PrefKind::Float) && type == SQLITE_INTEGER && number >= 0 &&
      number <= UINT32_MAX) {
    return PrefValue(BitsFloat(static_cast<std::uint32_t>(number)));
  }
  if (kind == static_cast<int>(PrefKind::String) && type == SQLITE_TEXT) {
    return PrefValue(ColumnText(row, 2));
  }
  return std::nullopt;
}

// Why the row under `row` cannot be loaded, or nothing when `record` now holds it.
std::optional<std::string> ReadRow(sqlite3_stmt* row, const KindRule& kinds, PrefRecord& record) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    return "a key that is not a text (" + ColumnText(row, 0) + ")";
  }
  record.key = ColumnText(row, 0);
  const std::string name = "\"" + record.key + "\"";
  std::optional<PrefValue> value = ReadValue(row);
  if (!value) return name + " (its value has the wrong type)";
  // Without a rule, or for a key the rule has no answer for, any kind is accepted. Otherwise a
  // readable value of another kind still makes the row bad.
  const std::optional<PrefKind> declared = kinds ? kinds(record.key) : std::nullopt;
  if (declared && *declared != KindOf(*value)) {
    return name + " (" + WithArticle(KindOf(*value)) + " where " + WithArticle(*declared) +
           " belongs)";
  }
  record.value = std::move(*value);
  return std::nullopt;
}

// The key stays an SQLite value, not a string, so that DropBadRows can bind it with its original
// type and match exactly the stored row.
struct BadRow {
  Value key;
  std::string description;
};

std::optional<Failure> ReadRecords(sqlite3* db, sqlite3_stmt* select, const KindRule& kinds,
                                   std::vector<PrefRecord>& records, std::vector<BadRow>& bad) {
  int code;
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    PrefRecord record;
    // Copied before reading: reading a key as text converts it in place.
    Value key(sqlite3_value_dup(sqlite3_column_value(select, 0)));
    if (std::optional<std::string> fault = ReadRow(select, kinds, record)) {
      bad.push_back({std::move(key), *fault});
    } else {
      records.push_back(std::move(record));
    }
  }
  std::optional<Failure> failure;
  if (code != SQLITE_DONE) failure = SqlFailure(db, code);
  // The same statement runs again in LoadAll, so it has to go back to its start, also after a
  // failed step.
  sqlite3_reset(select);
  return failure;
}

// A row's key, kind and value as parameters 1 to 3; the record must outlive the statement's step.
void BindRecord(sqlite3_stmt* statement, const PrefRecord& record) {
  sqlite3_bind_text64(statement, 1, record.key.data(), record.key.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
  sqlite3_bind_int(statement, 2, static_cast<int>(KindOf(record.value)));
  if (const int* number = std::get_if<int>(&record.value)) {
    sqlite3_bind_int64(statement, 3, *number);
  } else if (const float* real = std::get_if<float>(&record.value)) {
    sqlite3_bind_int64(statement, 3, FloatBits(*real));
  } else {
    const std::string& text = std::get<std::string>(record.value);
    sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// Looks at the link itself, so a dangling symbolic link counts as taken. So does a path whose
// status cannot be read: only a definite "not found" makes a name free.
bool Taken(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Returns 0 or an errno; an existing target is never replaced.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two mean that the filesystem or the kernel does not know the flag. Any other error is a
  // real answer and is returned.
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
    // The empty claim has to go again, or it would keep the name occupied with nothing in it.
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

// `why` says what the copy is: "corrupt" for damage, "replaced" for a save another took the place
// of.
fs::path FreeAsideName(const fs::path& file, std::string_view why = "corrupt") {
  const std::string base = "." + std::string(why) + "-" + TimeStamp();
  for (int n = 1;; ++n) {
    fs::path aside = WithSuffix(file, n == 1 ? base : base + "-" + std::to_string(n));
    if (!Taken(aside) && !Taken(WithSuffix(aside, "-wal")) && !Taken(WithSuffix(aside, "-shm"))) {
      return aside;
    }
  }
}

// An empty `aside` means the save was not moved. Both fields filled means the save itself moved
// but one of its companions did not, and Open then starts no fresh database.
struct MoveOutcome {
  fs::path aside;
  std::string error;
};

// The -wal and -shm go along: a fresh database must not pick up the old one's journal.
MoveOutcome MoveAside(const fs::path& file, std::string_view why = "corrupt") {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path aside = FreeAsideName(file, why);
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

// For files that are not this game's to use. The flag makes AttachSave return before it touches
// the preferences, unlike the failures reported through NotSaved.
SaveOpenResult Refuse(const fs::path& file, std::string_view what) {
  SaveOpenResult result;
  result.message =
      "The save path " + Quoted(file) + " " + std::string(what) + "; it was left untouched.";
  result.refused = true;
  return result;
}

// What the first bytes say about a file before SQLite is let near it.
enum class Header { Empty, Ours, Unclaimed, Foreign, NotADatabase };

Header ReadHeader(int fd) {
  unsigned char bytes[100];
  const ssize_t got = pread(fd, bytes, sizeof bytes, 0);
  if (got == 0) return Header::Empty;
  // The cast keeps the comparison signed: a failed read gives -1, which would otherwise become a
  // huge unsigned number and pass. A file shorter than the 100-byte database header ends here as
  // well.
  if (got < static_cast<ssize_t>(sizeof bytes) ||
      std::memcmp(bytes, kSqliteMagic, sizeof kSqliteMagic) != 0) {
    return Header::NotADatabase;
  }
  // The application id is stored big-endian at offset 68, so the bytes 48 58 46 52 give
  // 0x48584652. Widening to unsigned first keeps a top byte of 0x80 or more from overflowing a
  // signed int.
  const std::uint32_t id = std::uint32_t{bytes[68]} << 24 | std::uint32_t{bytes[69]} << 16 |
                           std::uint32_t{bytes[70]} << 8 | bytes[71];
  if (id == kApplicationId) return Header::Ours;
  // Zero may be a database without content or one whose program set no id; CheckOrCreateSchema
  // tells them apart by counting tables.
  return id == 0 ? Header::Unclaimed : Header::Foreign;
}

std::uint32_t Be32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// "file:" names for SQLite: the path with everything but plain characters escaped.
std::string FileUri(const fs::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || std::strchr("/._-~", c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// An empty database that nobody has claimed (no table, no version, no log beside it) may
// become the save. It is looked at as an unchanging file, so that SQLite creates nothing beside
// a file that may belong to another program.
bool Unclaimed(const fs::path& file, const char* vfs) {
  std::error_code ec;
  const fs::path wal = WithSuffix(file, "-wal");
  if (Taken(wal) && fs::file_size(wal, ec) != 0) return false;
  sqlite3* raw = nullptr;
  const std::string uri = FileUri(file) + "?mode=ro&immutable=1";
  sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
  Db db(raw);
  std::string version, tables;
  return !QueryOne(db.get(), "PRAGMA user_version", version) &&
         !QueryOne(db.get(), "SELECT count(*) FROM sqlite_schema", tables) && version == "0" &&
         tables == "0";
}

// Why the file at a save's path is no save of this game, or nothing when it may be one.
std::optional<std::string> NotASave(const fs::path& file, Header header, const char* vfs) {
  switch (header) {
    case Header::NotADatabase:
      return "holds something that is not a save";
    case Header::Unclaimed:
      if (Unclaimed(file, vfs)) return std::nullopt;
      [[fallthrough]];
    case Header::Foreign:
      return "is a database of another program";
    case Header::Empty:
    case Header::Ours:
      break;
  }
  return std::nullopt;
}

// The log's running checksum: pairs of 32-bit words in the byte order its magic number names.
struct WalSum {
  bool bigEndian;
  std::uint32_t s1 = 0, s2 = 0;
  void Add(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i + 8 <= count; i += 8) {
      s1 += Word(bytes + i) + s2;
      s2 += Word(bytes + i + 4) + s1;
    }
  }
  bool Matches(const unsigned char* stored) const {
    return Be32(stored) == s1 && Be32(stored + 4) == s2;
  }
  std::uint32_t Word(const unsigned char* b) const {
    return bigEndian ? Be32(b)
                     : std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                           std::uint32_t{b[1]} << 8 | b[0];
  }
};

// Whether SQLite, opening the save, would drop committed changes its log holds. It replays the
// log up to the first page that fails its checksum; a killed run's half-written last commit
// fails so and is rightly dropped, and so are pages of older rounds of the log (other salts).
// A commit of this round behind a failing page, or any page behind a failing header, is a
// change the player made that would be lost.
bool WalDropsCommits(const fs::path& wal) {
  const int fd = open(wal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  unsigned char head[32];
  const bool read = fstat(fd, &info) == 0 && pread(fd, head, sizeof head, 0) == sizeof head;
  const std::uint32_t magic = Be32(head), pageSize = Be32(head + 8);
  WalSum sum{(magic & 1) != 0};
  if (read) sum.Add(head, 24);
  const bool headerWhole = read && (magic & ~1u) == 0x377f0682 && Be32(head + 4) == 3007000 &&
                           pageSize >= 512 && pageSize <= 65536 &&
                           (pageSize & (pageSize - 1)) == 0 && sum.Matches(head + 24);
  if (!headerWhole) {
    close(fd);
    return info.st_size > static_cast<off_t>(sizeof head);
  }
  std::vector<unsigned char> frame(24 + pageSize);
  bool broken = false, dropsCommits = false;
  for (off_t at = sizeof head;
       !dropsCommits && at + static_cast<off_t>(frame.size()) <= info.st_size;
       at += static_cast<off_t>(frame.size())) {
    if (pread(fd, frame.data(), frame.size(), at) != static_cast<ssize_t>(frame.size())) break;
    const bool thisRound = std::memcmp(frame.data() + 8, head + 16, 8) == 0;
    if (broken) {
      dropsCommits = thisRound && Be32(frame.data() + 4) != 0;
      continue;
    }
    sum.Add(frame.data(), 8);
    sum.Add(frame.data() + 24, pageSize);
    broken = !thisRound || Be32(frame.data()) == 0 || !sum.Matches(frame.data() + 16);
  }
  close(fd);
  return dropsCommits;
}

// Copies a file as it is to a name nobody holds; "" or why it could not be.
std::string CopyAs(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (fs::copy_file(from, to, fs::copy_options::none, ec)) return {};
  const std::string error = ec.message();
  if (ec != std::errc::file_exists) fs::remove(to, ec);  // only the part this copy wrote
  return error;
}

// Reads every loadable row without writing anything, for a save the game may not write.
std::vector<PrefRecord> Snapshot(const fs::path& file, const SaveOpenOptions& options) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, options.vfs);
  Db db(raw);
  std::vector<PrefRecord> records;
  std::vector<BadRow> bad;
  Statement select = Prepare(db.get(), "SELECT key, kind, value FROM prefs");
  // ReadRecords returns a value only on failure, and then the rows read so far are discarded: the
  // caller gets the full set of loadable rows or none. Bad rows are left out without a message.
  if (!select || ReadRecords(db.get(), select.get(), options.kinds, records, bad)) return {};
  return records;
}

// Copies the log's pages into the save and cuts the log to nothing; false when a reader or
// writer elsewhere holds it (it is then left to grow until the next try).
bool EmptyLog(sqlite3* db) {
  return sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
         SQLITE_OK;
}

}  // namespace

// An advisory lock on the save file itself, so that a second copy of the game leaves it alone
// while other programs reading it are not hindered.
class SqliteStore::FileLock {
 public:
  enum class State { Locked, ReadOnly, InUse, Unreadable, Uncreatable };

  explicit FileLock(const fs::path& file) {
    const bool existed = Taken(file);
    fd_ = open(file.c_str(), O_RDWR | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL), 0644);
    // Creation is exclusive, so this is true only for a file this object really made. If another
    // process creates it after the check above, the open fails and Abandon can never remove that
    // process's file.
    created_ = !existed && fd_ >= 0;
    if (fd_ < 0) {
      error_ = errno;
      if (!existed) {
        state_ = State::Uncreatable;
        return;
      }
      // A file that cannot be opened for writing may still be readable, which is enough for the
      // header check. On success error_ keeps the reason why writing failed, for the message to
      // the player.
      fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      state_ = fd_ < 0 ? State::Unreadable : State::ReadOnly;
      if (fd_ < 0) error_ = errno;
      return;
    }
    // Does not wait: any failure counts as in use. The lock belongs to this open descriptor and
    // ends when it is closed, so the object must live as long as the store.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) state_ = State::InUse;
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State Status() const { return state_; }
  std::string Error() const { return std::strerror(error_); }
  int Fd() const { return fd_; }
  // Removes the empty file this lock created, when the save could not be used after all.
  void Abandon(const fs::path& file) {
    struct stat info {};
    // The size comes from the open descriptor: once SQLite has written anything, the file is kept.
    if (created_ && fstat(fd_, &info) == 0 && info.st_size == 0) unlink(file.c_str());
    created_ = false;
  }

 private:
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
  State state_ = State::Locked;
};

struct SqliteStore::Statements {
  Statement select, upsert, begin, commit, rollback, remove;
  Statement journalSelect, journalPut, journalClear;
};

// When `store` is null, `failure` says why. When it is set, `bad` may still list rows that Open
// must drop before handing the store out.
struct SqliteStore::Attempt {
  std::unique_ptr<SqliteStore> store;
  Failure failure;
  std::vector<BadRow> bad;
};

SqliteStore::SqliteStore(fs::path file, sqlite3* db, KindRule kinds)
    : file_(std::move(file)),
      db_(db),
      kinds_(std::move(kinds)),
      statements_(std::make_unique<Statements>()) {}

SqliteStore::~SqliteStore() {
  // Statements belong to the connection and are finalised before it closes. The lock is a member
  // and is released after this body; with SQLite's POSIX locks, closing another descriptor of the
  // file earlier would drop the locks the connection holds.
  statements_.reset();
  sqlite3_close_v2(db_);
}

std::string SqliteStore::Name() const {
  return "the save file " + Quoted(file_);
}

SqliteStore::Attempt SqliteStore::TryOpen(const fs::path& file, const SaveOpenOptions& options,
                                          bool ours) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, options.vfs);
  Attempt attempt{std::unique_ptr<SqliteStore>(new SqliteStore(file, db, options.kinds)), {}, {}};
  if (code != SQLITE_OK) return {nullptr, SqlFailure(db, code), {}};
  sqlite3_extended_result_codes(db, 1);
  // A lock held by someone else fails at once; the next frame tries again.
  sqlite3_busy_timeout(db, 0);
  if (sqlite3_db_readonly(db, "main") == 1) {
    return {nullptr, {Damage::Blocked, "it is read-only"}, {}};
  }
  // Nothing is written until the file has passed, so a damaged one is kept as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::optional<Failure> failure = CheckIntegrity(db);
  if (!failure) failure = CheckSchema(db, true);
  if (!failure) failure = Exec(db, kCreateJournal);
  if (failure) {
    if (!ours && failure->damage == Damage::Damaged) failure->damage = Damage::Foreign;
    return {nullptr, *failure, {}};
  }

  Statements& s = *attempt.store->statements_;
  s.select = Prepare(db, "SELECT key, kind, value FROM prefs");
  s.upsert =
      Prepare(db,
              "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
              " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  s.begin = Prepare(db, "BEGIN IMMEDIATE");
  s.commit = Prepare(db, "COMMIT");
  s.rollback = Prepare(db, "ROLLBACK");
  // The unary plus compares without the column's text affinity, so keys of another type match.
  s.remove = Prepare(db, "DELETE FROM prefs WHERE +key = ?1");
  s.journalSelect = Prepare(db, "SELECT seq, row FROM journal ORDER BY seq");
  s.journalPut = Prepare(db, "INSERT OR REPLACE INTO journal(seq, row) VALUES(?1, ?2)");
  s.journalClear = Prepare(db, "DELETE FROM journal");
  if (!s.select || !s.upsert || !s.begin || !s.commit || !s.rollback || !s.remove ||
      !s.journalSelect || !s.journalPut || !s.journalClear) {
    return {nullptr, {Damage::Damaged, "it does not hold the expected table"}, {}};
  }
  std::vector<PrefRecord> records;
  if (auto bad = ReadRecords(db, s.select.get(), options.kinds, records, attempt.bad)) {
    return {nullptr, *bad, {}};
  }
  if (auto bad = Exec(db, kJournalMode)) {
    return {nullptr, *bad, {}};
  }
  sqlite3_wal_hook(db, AfterCommit, attempt.store.get());
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return attempt;
}

namespace {

// Keeps a copy of the whole file beside it, then drops the rows that cannot be loaded.
std::string DropBadRows(sqlite3* db, sqlite3_stmt* remove, const fs::path& file,
                        const std::vector<BadRow>& bad, fs::path& aside) {
  aside = FreeAsideName(file);
  // VACUUM cannot run inside a transaction, so the copy is made before BEGIN. It also comes before
  // the first delete: if it fails, no row has been lost.
  Statement copy = Prepare(db, "VACUUM INTO ?1");
  if (!copy) return sqlite3_errmsg(db);
  const std::string target = aside.string();
  sqlite3_bind_text(copy.get(), 1, target.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(copy.get()) != SQLITE_DONE) return sqlite3_errmsg(db);
  if (auto failure = Exec(db, "BEGIN IMMEDIATE")) return failure->reason;
  for (const BadRow& row : bad) {
    sqlite3_bind_value(remove, 1, row.key.get());
    const int code = sqlite3_step(remove);
    sqlite3_reset(remove);
    if (code != SQLITE_DONE) {
      // Copied before the rollback, which would replace the connection's message.
      std::string reason = sqlite3_errmsg(db);
      Exec(db, "ROLLBACK");
      return reason;
    }
  }
  if (auto failure = Exec(db, "COMMIT")) return failure->reason;
  return {};
}

std::string DroppedMessage(const fs::path& file, const std::vector<BadRow>& bad,
                           const fs::path& aside) {
  std::string rows;
  for (const BadRow& row : bad)
    rows += (rows.empty() ? "" : ", ") + row.description;
  return "The save file " + Quoted(file) + " held " +
         (bad.size() == 1 ? "a value" : std::to_string(bad.size()) + " values") +
         " that could not be read: " + rows + "; " + (bad.size() == 1 ? "it was" : "they were") +
         " dropped and every other value kept, and the file as it was is kept as " + Quoted(aside) +
         ".";
}

std::string Joined(const std::string& first, const std::string& then) {
  return first.empty() ? then : first + " " + then;
}

// Before SQLite opens a save whose log it would not replay in full, the save and its log are
// copied as they are. "" when there was nothing to copy or the copies were made (and `note`
// tells the player), otherwise why they could not be.
std::string KeepDroppedLog(const fs::path& file, std::string& note) {
  const fs::path wal = WithSuffix(file, "-wal");
  if (!WalDropsCommits(wal)) return {};
  const fs::path aside = FreeAsideName(file);
  std::string error = CopyAs(file, aside);
  if (error.empty()) {
    error = CopyAs(wal, WithSuffix(aside, "-wal"));
    std::error_code ec;
    if (!error.empty()) fs::remove(aside, ec);  // the copy of the save made just now
  }
  if (!error.empty()) return error;
  note = "The last changes to the save file " + Quoted(file) +
         " could not be read back (the log beside it, " + Quoted(wal) +
         ", is damaged); the save opens as it stood before them, and both files are kept as " +
         "they were as " + Quoted(aside) + " and " + Quoted(WithSuffix(aside, "-wal")) + ".";
  return {};
}

}  // namespace

SaveOpenResult SqliteStore::Open(const fs::path& file, const SaveOpenOptions& options) {
  std::error_code ignored;  // a path that does not exist yet is no error
  const fs::file_status status = fs::status(file, ignored);
  if (status.type() == fs::file_type::directory) return Refuse(file, "is a folder, not a file");
  if (fs::exists(status) && status.type() != fs::file_type::regular) {
    return Refuse(file, "is not a regular file");
  }
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return {nullptr, {}, NotSaved(file, "could not be created", ec.message())};

  auto lock = std::make_unique<FileLock>(file);
  const Header header = lock->Fd() >= 0 ? ReadHeader(lock->Fd()) : Header::Empty;
  const std::optional<std::string> notASave = NotASave(file, header, options.vfs);
  if (notASave && options.place == SavePlace::Named) return Refuse(file, *notASave);
  const auto readable = [&] {
    return notASave ? std::vector<PrefRecord>{} : Snapshot(file, options);
  };
  switch (lock->Status()) {
    case FileLock::State::Uncreatable:
      return {nullptr, {}, NotSaved(file, "could not be created", lock->Error())};
    case FileLock::State::Unreadable:
      return {nullptr, {}, NotSaved(file, "could not be opened", lock->Error())};
    case FileLock::State::ReadOnly:
      return {nullptr, readable(), NotSaved(file, "is read-only", lock->Error())};
    case FileLock::State::InUse:
      return {nullptr, readable(),
              NotSaved(file, "is in use by another copy of the game", "it is locked")};
    case FileLock::State::Locked:
      break;
  }
  if (notASave) return StartAfresh(file, options, "it " + *notASave, {});
  std::string note;
  if (header == Header::Ours) {
    const std::string error = KeepDroppedLog(file, note);
    if (!error.empty()) {
      return {nullptr, Snapshot(file, options),
              NotSaved(file, "has a damaged log that could not be copied", error)};
    }
  }

  Attempt first = TryOpen(file, options, header == Header::Ours || options.place == SavePlace::Own);
  if (first.store) {
    first.store->lock_ = std::move(lock);
    if (first.bad.empty()) return {std::move(first.store), {}, note, false};
    fs::path aside;
    const std::string error = DropBadRows(first.store->db_, first.store->statements_->remove.get(),
                                          file, first.bad, aside);
    if (!error.empty()) {
      first.store.reset();
      return {
          nullptr, Snapshot(file, options),
          Joined(note, NotSaved(file, "holds values that could not be read nor set aside", error))};
    }
    return {
        std::move(first.store), {}, Joined(note, DroppedMessage(file, first.bad, aside)), false};
  }
  const std::string& reason = first.failure.reason;
  switch (first.failure.damage) {
    case Damage::Foreign:
      if (options.place == SavePlace::Named) {
        return Refuse(file, "could not be read as a save (" + reason + ")");
      }
      break;
    case Damage::Blocked:
      lock->Abandon(file);
      return {nullptr, Snapshot(file, options),
              Joined(note, NotSaved(file, "could not be opened", reason))};
    case Damage::None:
    case Damage::Damaged:
      break;
  }
  return StartAfresh(file, options, reason, note);
}

SaveOpenResult SqliteStore::StartAfresh(const fs::path& file, const SaveOpenOptions& options,
                                        const std::string& reason, const std::string& note) {
  MoveOutcome moved = MoveAside(file);
  if (moved.aside.empty()) {
    return {nullptr,
            {},
            Joined(note, NotSaved(file, "could not be read (" + reason + ") nor moved aside",
                                  moved.error))};
  }
  const std::string kept = Joined(note, "The save file " + Quoted(file) + " could not be read (" +
                                            reason + "); it was kept as " + Quoted(moved.aside));
  auto lock = std::make_unique<FileLock>(file);
  Attempt fresh = moved.error.empty() && lock->Status() == FileLock::State::Locked
                      ? TryOpen(file, options, false)
                      : Attempt{nullptr, {Damage::Blocked, moved.error}, {}};
  if (!fresh.store) {
    const std::string& why = moved.error.empty() ? fresh.failure.reason : moved.error;
    return {nullptr,
            {},
            kept + ", but a fresh save could not be started (" + why +
                "), so progress will not be saved in this run."};
  }
  fresh.store->lock_ = std::move(lock);
  return {std::move(fresh.store), {}, kept + " and a fresh save was started.", false};
}

// No value means that the read failed and lastError_ says why; an empty list is a valid save
// without records.
std::optional<std::vector<PrefRecord>> SqliteStore::LoadAll() {
  std::vector<PrefRecord> records;
  std::vector<BadRow> bad;  // dropped when the save was opened; any new one is skipped as well
  if (auto failure = ReadRecords(db_, statements_->select.get(), kinds_, records, bad)) {
    lastError_ = "The save file " + Quoted(file_) + " could not be read (" + failure->reason + ").";
    return std::nullopt;
  }
  return records;
}

std::vector<std::string> SqliteStore::LoadJournal() {
  sqlite3_stmt* select = statements_->journalSelect.get();
  std::vector<std::string> rows;
  // A gap, a row of another type or a failed read all come back as an empty row: the reader
  // sees that the journal is damaged instead of a shorter one that reads as whole.
  int code;
  while ((code = sqlite3_step(select)) == SQLITE_ROW) {
    // Row numbers must run 0, 1, 2 without a gap. With 0, 1, 3, 4 stored, the third row is
    // compared with 2 and the fourth with 3, so both come back empty: everything after a gap is
    // marked.
    const bool inPlace = sqlite3_column_type(select, 0) == SQLITE_INTEGER &&
                         sqlite3_column_int64(select, 0) == static_cast<sqlite3_int64>(rows.size());
    if (!inPlace || sqlite3_column_type(select, 1) != SQLITE_TEXT) {
      rows.emplace_back();
      continue;
    }
    rows.push_back(ColumnText(select, 1));
  }
  if (code != SQLITE_DONE) rows.emplace_back();
  sqlite3_reset(select);
  return rows;
}

// In place of SQLite's own checkpoint, which lets the log grow to a thousand pages and never
// gives the room back.
int SqliteStore::AfterCommit(void* store, sqlite3* db, const char*, int pages) {
  auto& self = *static_cast<SqliteStore*>(store);
  self.walPages_ = pages;
  if (pages >= self.walPagesAllowed_) EmptyLog(db);
  return SQLITE_OK;
}

bool SqliteStore::SaveAll(const PrefChanges& changes) {
  if (Transact(changes)) return true;
  if ((lastCode_ & 0xff) != SQLITE_FULL) return false;
  // A full disk. For the rest of the run the log may grow to half of what it held, so that it
  // fits in the room this disk has once room is made; its pages go into the save and it is
  // emptied, which gives its room back, and the commit is tried once more. Nothing waits.
  walPagesAllowed_ = std::max(kWalFewestPages, std::min(walPagesAllowed_, walPages_ / 2));
  return EmptyLog(db_) && Transact(changes);
}

bool SqliteStore::Transact(const PrefChanges& changes) {
  if (!Run(statements_->begin.get(), "written")) return false;
  for (const PrefRecord& record : changes.written) {
    if (!Write(record)) return RollBack();
  }
  for (const std::string& key : changes.removed) {
    if (!Remove(key)) return RollBack();
  }
  if (changes.journalCleared && !Run(statements_->journalClear.get(), "written")) {
    return RollBack();
  }
  for (const JournalRow& row : changes.rows) {
    if (!WriteRow(row)) return RollBack();
  }
  if (!Run(statements_->commit.get(), "written")) return RollBack();
  return true;
}

bool SqliteStore::Remove(const std::string& key) {
  sqlite3_stmt* remove = statements_->remove.get();
  sqlite3_bind_text64(remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  bool removed = Run(remove, "written");
  // SQLITE_STATIC makes SQLite keep the caller's pointer without copying, so it is let go before
  // the caller's string can disappear.
  sqlite3_clear_bindings(remove);
  return removed;
}

// A row whose index is already stored is replaced. Indexes must continue from 0 without a gap, or
// LoadJournal reports the journal as damaged.
bool SqliteStore::WriteRow(const JournalRow& row) {
  sqlite3_stmt* put = statements_->journalPut.get();
  sqlite3_bind_int64(put, 1, static_cast<sqlite3_int64>(row.index));
  sqlite3_bind_text64(put, 2, row.text.data(), row.text.size(), SQLITE_STATIC, SQLITE_UTF8);
  bool written = Run(put, "written");
  sqlite3_clear_bindings(put);
  return written;
}

bool SqliteStore::Write(const PrefRecord& record) {
  sqlite3_stmt* upsert = statements_->upsert.get();
  BindRecord(upsert, record);
  bool written = Run(upsert, "written");
  sqlite3_clear_bindings(upsert);
  return written;
}

bool SqliteStore::RollBack() {
  if (!sqlite3_get_autocommit(db_)) {
    const std::string cause = lastError_;
    const int code = lastCode_;
    Run(statements_->rollback.get(), "rolled back");
    lastError_ = cause;
    lastCode_ = code;
  }
  return false;
}

bool SqliteStore::Run(sqlite3_stmt* statement, std::string_view doing) {
  int code = sqlite3_step(statement);
  if (code != SQLITE_DONE && code != SQLITE_ROW) {
    lastCode_ = sqlite3_extended_errcode(db_);
    lastError_ = "The save file " + Quoted(file_) + " could not be " + std::string(doing) + " (" +
                 sqlite3_errmsg(db_) + ").";
  }
  sqlite3_reset(statement);
  return code == SQLITE_DONE || code == SQLITE_ROW;
}

bool SqliteStore::Replace(std::span<const PrefRecord> records, std::string& kept) {
  const fs::path aside = FreeAsideName(file_, "replaced");
  Statement copy = Prepare(db_, "VACUUM INTO ?1");
  const std::string target = aside.string();
  if (copy) sqlite3_bind_text(copy.get(), 1, target.c_str(), -1, SQLITE_TRANSIENT);
  if (!copy || sqlite3_step(copy.get()) != SQLITE_DONE) {
    lastError_ = "The save file " + Quoted(file_) + " could not be kept aside (" +
                 sqlite3_errmsg(db_) + ").";
    std::error_code ec;
    fs::remove(aside, ec);  // whatever part of the copy was written
    return false;
  }
  const auto undo = [&] {
    RollBack();
    std::error_code ec;
    fs::remove(aside, ec);  // the save is as it was: its copy is not needed
    return false;
  };
  if (!Run(statements_->begin.get(), "written")) return undo();
  Statement clearValues = Prepare(db_, "DELETE FROM prefs");
  if (!clearValues || !Run(clearValues.get(), "written")) return undo();
  if (!Run(statements_->journalClear.get(), "written")) return undo();
  for (const PrefRecord& record : records)
    if (!Write(record)) return undo();
  if (!Run(statements_->commit.get(), "written")) return undo();
  kept = target;
  return true;
}

std::optional<std::string> SizeFault(std::uintmax_t bytes) {
  if (bytes <= kSaveFileLimitBytes) return std::nullopt;
  constexpr std::uintmax_t kMegabyte = 1 << 20;
  return "is larger than any save (" + std::to_string((bytes + kMegabyte - 1) / kMegabyte) +
         " MB, where a save is at most " + std::to_string(kSaveFileLimitBytes / kMegabyte) + " MB)";
}

namespace {

SaveFileRead Unreadable(std::string fault) {
  SaveFileRead read;
  read.fault = std::move(fault);
  return read;
}

// What a file is before anything reads its contents: "" when it may be a save.
std::string FileKindFault(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return "does not exist";
  if (ec) return "could not be read (" + ec.message() + ")";
  if (status.type() == fs::file_type::directory) return "is a folder, not a file";
  if (status.type() != fs::file_type::regular) return "is not a regular file";
  const std::uintmax_t bytes = fs::file_size(file, ec);
  if (ec) return "could not be read (" + ec.message() + ")";
  return SizeFault(bytes).value_or("");
}

// The store's reasons read "it is ...": after the file's name, "is ...".
std::string DamageFault(const Failure& failure) {
  if (failure.damage != Damage::Foreign) return "is damaged (" + failure.reason + ")";
  const std::string_view reason = failure.reason;
  return reason.starts_with("it ") ? std::string(reason.substr(3))
                                   : "is not a save of this game (" + failure.reason + ")";
}

}  // namespace

SaveFileRead ReadSaveFile(const fs::path& file, const KindRule& kinds, const char* vfs) {
  if (std::string fault = FileKindFault(file); !fault.empty()) return Unreadable(fault);
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Unreadable("could not be read (" + std::string(std::strerror(errno)) + ")");
  const Header header = ReadHeader(fd);
  close(fd);
  if (header == Header::Empty) return Unreadable("is empty");
  if (auto notASave = NotASave(file, header, vfs)) return Unreadable(*notASave);
  // As an unchanging file: SQLite then creates nothing beside it, nor reads a log beside it.
  sqlite3* raw = nullptr;
  const std::string uri = FileUri(file) + "?mode=ro&immutable=1";
  const int code = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
  Db db(raw);
  if (code != SQLITE_OK) return Unreadable(DamageFault(SqlFailure(db.get(), code)));
  std::optional<Failure> failure = CheckIntegrity(db.get());
  if (!failure) failure = CheckSchema(db.get(), false);
  if (failure) return Unreadable(DamageFault(*failure));
  Statement select = Prepare(db.get(), "SELECT key, kind, value FROM prefs");
  if (!select) return Unreadable("is damaged (it does not hold the expected table)");
  SaveFileRead read;
  std::vector<BadRow> bad;
  if (auto broken = ReadRecords(db.get(), select.get(), kinds, read.records, bad))
    return Unreadable(DamageFault(*broken));
  for (const BadRow& row : bad)
    read.dropped.push_back(row.description);
  return read;
}

namespace {

// A new database at `file`, an empty file this run made, holding `records`: "" or why not.
std::string FillNewSave(const fs::path& file, std::span<const PrefRecord> records,
                        const char* vfs) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, vfs);
  Db db(raw);
  if (code != SQLITE_OK) return SqlFailure(db.get(), code).reason;
  // One file, whole once the last commit is: no log that would have to travel beside it.
  for (const char* sql : {"PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", kCreateSchema,
                          kCreateJournal, "BEGIN"})
    if (auto failure = Exec(db.get(), sql)) return failure->reason;
  Statement insert = Prepare(db.get(), "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
  if (!insert) return sqlite3_errmsg(db.get());
  for (const PrefRecord& record : records) {
    BindRecord(insert.get(), record);
    code = sqlite3_step(insert.get());
    sqlite3_reset(insert.get());
    if (code != SQLITE_DONE) return sqlite3_errmsg(db.get());
  }
  if (auto failure = Exec(db.get(), "COMMIT")) return failure->reason;
  return {};
}

// A name beside `file` that this run now holds, as an empty file; nothing when none was had.
std::optional<fs::path> ClaimPartialName(const fs::path& file, std::string& error) {
  for (int n = 1; n <= 100; ++n) {
    fs::path partial = WithSuffix(file, ".partial-" + std::to_string(n));
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return partial;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return std::nullopt;
    }
  }
  error = "no free name was found beside it";
  return std::nullopt;
}

// "" when `file` may be written over: nothing is there, or a save of this game is.
std::string TargetFault(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return "could not be looked at (" + ec.message() + ")";
  if (status.type() == fs::file_type::directory) return "is a folder, not a file";
  if (status.type() != fs::file_type::regular) return "is not a regular file";
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "could not be looked at (" + std::string(std::strerror(errno)) + ")";
  const Header header = ReadHeader(fd);
  close(fd);
  return header == Header::Ours ? "" : "holds a file that is not a save of this game";
}

}  // namespace

std::string WriteSaveFile(const fs::path& file, std::span<const PrefRecord> records,
                          fs::path& aside, const char* vfs) {
  aside.clear();
  if (std::string fault = TargetFault(file); !fault.empty()) return fault;
  std::string error;
  const std::optional<fs::path> partial = ClaimPartialName(file, error);
  if (!partial) return "could not be written (" + error + ")";
  const auto dropPartial = [&] {
    std::error_code ec;
    for (const fs::path& part : SaveFiles(*partial))
      fs::remove(part, ec);
  };
  error = FillNewSave(*partial, records, vfs);
  if (!error.empty()) {
    dropPartial();
    return "could not be written (" + error + ")";
  }
  if (Taken(file)) {
    const MoveOutcome moved = MoveAside(file, "replaced");
    if (moved.aside.empty() || !moved.error.empty()) {
      // A log left behind would be read into the new file: the old one goes back whole.
      if (!moved.aside.empty()) (void)RenameNoReplace(moved.aside, file);
      dropPartial();
      return "could not be moved aside for it (" + moved.error + ")";
    }
    aside = moved.aside;
  }
  if (const int failed = RenameNoReplace(*partial, file); failed != 0) {
    dropPartial();
    if (!aside.empty() && RenameNoReplace(aside, file) == 0) aside.clear();
    return "could not be written (" + std::string(std::strerror(failed)) + ")";
  }
  return {};
}

AttachResult AttachSave(PlayerPrefs& prefs, const fs::path& file, SavePlace place,
                        const char* vfs) {
  SaveOpenResult opened = SqliteStore::Open(file, {prefs.Kinds(), place, vfs});
  if (opened.refused) return {opened.message, true};
  prefs.Restore(std::move(opened.readOnly));
  if (opened.store && !prefs.Attach(std::move(opened.store))) {
    return {prefs.StorageError() + " Progress will not be saved in this run.", false};
  }
  return {opened.message, false};
}

std::vector<fs::path> SaveFiles(const fs::path& save) {
  return {save, WithSuffix(save, "-wal"), WithSuffix(save, "-shm"), WithSuffix(save, "-journal")};
}

bool IsDatabaseFile(const fs::path& file) {
  char bytes[sizeof kSqliteMagic] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(bytes, sizeof bytes) && std::memcmp(bytes, kSqliteMagic, sizeof bytes) == 0;
}

fs::path ResolveSavePath(std::string_view overridePath, const char* xdgDataHome, const char* home) {
  if (!overridePath.empty()) return fs::path(overridePath);
  // Relative or empty values are to be ignored, as the base directory rules say.
  if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) {
    return fs::path(xdgDataHome) / "hexfray" / "save.db";
  }
  // Without a usable HOME the base is empty and the result is a relative path, resolved against
  // the working directory.
  const fs::path base = home && *home ? fs::path(home) : fs::path();
  return base / ".local" / "share" / "hexfray" / "save.db";
}

// getenv gives null for an unset variable, which ResolveSavePath accepts for both arguments.
fs::path SavePathFromEnvironment(std::string_view overridePath) {
  return ResolveSavePath(overridePath, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace engine
