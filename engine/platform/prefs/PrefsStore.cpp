#include "engine/platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/platform/Log.h"

// Why Sync::Normal is the default: in WAL mode a commit with synchronous=NORMAL has been
// written to the WAL file before sqlite3_step returns, so it survives the process being
// killed or crashing at any later moment; only a power loss or OS crash can take back the
// last commits, and even then the store stays consistent (never torn). Sync::Full would add
// an fsync of the WAL to every set, which on phone flash storage is often several
// milliseconds on the main thread for each counter bump. The player's progress proper is in
// the save file, which is fsynced on every write; preferences are small flags and counters.

namespace engine {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL,"
    " value"
    ") WITHOUT ROWID";
constexpr const char* kSelectSql = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectAllSql = "SELECT key FROM prefs ORDER BY key";

// How long opening waits for another program's lock; once open, a write never waits (a
// frame must not stall on it) and a locked store moves into memory instead.
constexpr int kOpenBusyMilliseconds = 250;
// How long the close at the end of a session waits for a lock before giving up.
constexpr int kCloseBusyMilliseconds = 1000;

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindString = "string";

bool IsBusyCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsCorruptCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Binds a text parameter; an empty view binds "" (a null data pointer would bind NULL).
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(stmt, index, data, static_cast<sqlite3_uint64>(text.size()), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  if (text == nullptr || bytes <= 0) return {};
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)};
}

// Resets a statement and drops its bindings when a scope ends. It refers to the store's
// member, not the statement itself: recovery from a damaged file replaces the statements.
struct StatementScope {
  sqlite3_stmt* const* stmt;
  ~StatementScope() {
    if (*stmt == nullptr) return;
    sqlite3_reset(*stmt);
    sqlite3_clear_bindings(*stmt);
  }
};

bool PathEntryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Something other than a regular file (a FIFO, a device, a directory) where the store
// belongs: SQLite would open it and wait on it forever.
bool SomethingElseAt(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

void SyncDirectoryOf(const std::string& filePath) {
  std::filesystem::path dir = std::filesystem::path(filePath).parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Renames `from` to `to` only if `to` does not exist. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // The filesystem cannot rename without replacing: check first (one process owns the
  // data directory, so nobody creates the name between the check and the rename).
  if (PathEntryExists(to)) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves a damaged store and its WAL and shared-memory files aside to
// <path>.bad-<n>[-wal|-shm] with the smallest n that names no existing file. Never deletes
// and never replaces a file. Returns the new name of the main file, or "" (with `error`).
std::string MoveStoreAside(const std::string& path, std::string& error) {
  static constexpr const char* kSuffixes[] = {"", "-wal", "-shm"};
  for (int n = 1; n < 100000; ++n) {
    std::string base = path + ".bad-" + std::to_string(n);
    bool free = true;
    for (const char* s : kSuffixes) free = free && !PathEntryExists(base + s);
    if (!free) continue;
    int rc = RenameNoReplace(path, base);
    if (rc == EEXIST) continue;
    if (rc != 0) {
      error = std::strerror(rc);
      return {};
    }
    for (const char* s : {"-wal", "-shm"}) {
      std::string side = path + s;
      if (PathEntryExists(side)) RenameNoReplace(side, base + s);
    }
    SyncDirectoryOf(path);
    return base;
  }
  error = "no free name to move it to";
  return {};
}

}  // namespace

PrefsStore::~PrefsStore() { CloseConnection(); }

bool PrefsStore::Open(const std::string& dataDir, Sync sync) {
  Close();
  std::filesystem::path dir = dataDir.empty() ? std::filesystem::path(".") : std::filesystem::path(dataDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Write("PlayerPrefs: cannot create the data directory " + dir.string() + ": " + ec.message());
    return false;
  }
  return OpenAt((dir / kFileName).string(), sync);
}

bool PrefsStore::OpenFile(const std::string& filePath, Sync sync) {
  Close();
  return OpenAt(filePath, sync);
}

static double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PrefsStore::Close() {
  // The last chance to put what was kept in memory on disk: this one may wait a little.
  if (WaitingForDisk() && !BackToDisk(kCloseBusyMilliseconds)) {
    Log::Write("PlayerPrefs: " + _path + " is still locked by another program; the preferences changed since cannot be stored");
  }
  _retryDisk = false;
  CloseConnection();
  _path.clear();
  _droppedWriteLogged = false;
  _inMemory = false;
  _unavailableReason.clear();
}

bool PrefsStore::OpenOrFallBack(const std::string& dataDir, Sync sync) {
  if (Open(dataDir, sync)) return true;
  std::string reason = _unavailableReason.empty() ? std::string("the store cannot be opened") : _unavailableReason;
  std::filesystem::path dir = dataDir.empty() ? std::filesystem::path(".") : std::filesystem::path(dataDir);
  const std::string file = (dir / kFileName).string();
  std::vector<std::pair<std::string, Value>> rows = ReadRowsOf(file);
  _path = file;
  _sync = sync;
  if (!OpenMemory(rows, reason)) return false;
  Log::Write("PlayerPrefs: keeping preferences in memory for this session (" + std::to_string(rows.size()) + " read from " +
             file + "): " + reason);
  return true;
}

std::vector<std::pair<std::string, PrefsStore::Value>> PrefsStore::ReadRowsOf(const std::string& filePath) {
  std::vector<std::pair<std::string, Value>> rows;
  if (!PathEntryExists(filePath) || SomethingElseAt(filePath)) return rows;
  // Read-only first (sees the WAL's commits); "immutable" when even that needs a write
  // (a read-only directory without the shared-memory file, a full disk).
  for (const char* uriTail : {"?mode=ro", "?mode=ro&immutable=1"}) {
    PrefsStore reader;
    reader._salvaging = true;
    sqlite3* db = nullptr;
    std::string uri = "file:";
    for (char c : filePath) {
      if (c == '?' || c == '#' || c == '%') {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
        uri += hex;
      } else {
        uri += c;
      }
    }
    uri += uriTail;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(db);
      continue;
    }
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_busy_timeout(db, kOpenBusyMilliseconds);
    if (!reader.PrepareStatements(db)) {
      sqlite3_close_v2(db);
      continue;
    }
    reader._db = db;
    rows = reader.All();
    if (!rows.empty()) return rows;
  }
  return rows;
}

bool PrefsStore::RetryDisk(bool now) {
  if (!WaitingForDisk()) return !InMemory() && IsOpen();
  const double t = SteadySeconds();
  if (!now && t - _lastRetry < kRetrySeconds) return false;
  _lastRetry = t;
  return BackToDisk(0);
}

bool PrefsStore::BackToDisk(int busyMilliseconds) {
  const std::vector<std::pair<std::string, Value>> rows = All();
  const std::string path = _path, reason = _unavailableReason;
  std::string error;
  bool corrupt = false;
  if (TryOpen(path, _sync, error, corrupt, busyMilliseconds) && ReplaceAllWith(rows)) {
    _retryDisk = false;
    Log::Write("PlayerPrefs: " + path + " is free again; wrote the " + std::to_string(rows.size()) +
               " preferences kept in memory to it");
    return true;
  }
  // Still locked (or worse): on in memory, as before.
  _path = path;
  if (!OpenMemory(rows, reason)) return false;
  _retryDisk = true;
  return false;
}

void PrefsStore::KeepInMemory(const std::string& reason) {
  if (_db == nullptr || _inMemory) return;
  const std::vector<std::pair<std::string, Value>> rows = All();
  if (OpenMemory(rows, reason)) {
    _retryDisk = false;
    Log::Write("PlayerPrefs: keeping preferences in memory for this session (nothing is written to " + _path + "): " + reason);
  }
}

bool PrefsStore::ReplaceAllWith(const std::vector<std::pair<std::string, Value>>& rows) {
  if (_db == nullptr) return false;
  if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(_db, kDeleteAllSql, nullptr, nullptr, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < rows.size(); ++i) {
    const auto& [key, value] = rows[i];
    StatementScope scope{&_upsert};
    BindText(_upsert, 1, key);
    if (const int32_t* v = std::get_if<int32_t>(&value)) {
      BindText(_upsert, 2, kKindInt);
      sqlite3_bind_int(_upsert, 3, *v);
    } else {
      BindText(_upsert, 2, kKindString);
      BindText(_upsert, 3, std::get<std::string>(value));
    }
    ok = sqlite3_step(_upsert) == SQLITE_DONE;
  }
  if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool PrefsStore::OpenMemory(const std::vector<std::pair<std::string, Value>>& rows, const std::string& reason) {
  const std::string path = _path;
  CloseConnection();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK || sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !PrepareStatements(db)) {
    Log::Write("PlayerPrefs: cannot make an in-memory store: " + std::string(sqlite3_errstr(rc)));
    CloseConnection();
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  _db = db;
  _path = path;
  _inMemory = true;
  _unavailableReason = reason;
  ++_generation;
  for (const auto& [key, value] : rows) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) SetInt(key, *i);
    else SetString(key, std::get<std::string>(value));
  }
  return true;
}

bool PrefsStore::PrepareStatements(sqlite3* db) {
  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {{&_select, kSelectSql},
                    {&_upsert, kUpsertSql},
                    {&_delete, kDeleteSql},
                    {&_deleteAll, kDeleteAllSql},
                    {&_selectAll, kSelectAllSql}};
  for (auto& st : statements) {
    if (sqlite3_prepare_v3(db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr) != SQLITE_OK) {
      for (auto& undo : statements) {
        sqlite3_finalize(*undo.stmt);
        *undo.stmt = nullptr;
      }
      return false;
    }
  }
  return true;
}

bool PrefsStore::OpenAt(const std::string& filePath, Sync sync) {
  std::string error;
  bool corrupt = false;
  _droppedWriteLogged = false;
  if (TryOpen(filePath, sync, error, corrupt)) return true;
  if (!corrupt) {
    Log::Write("PlayerPrefs: cannot open " + filePath + ": " + error);
    _unavailableReason = error;
    return false;
  }
  _path = filePath;
  _sync = sync;
  return RecoverFromCorruption(error);
}

bool PrefsStore::TryOpen(const std::string& filePath, Sync sync, std::string& error, bool& corrupt, int busyMilliseconds) {
  CloseConnection();
  corrupt = false;
  if (SomethingElseAt(filePath)) {
    // Not a store: moved aside like a damaged one (a directory is left alone: it may hold
    // someone's files, and it cannot be opened as a store anyway).
    struct stat st;
    ::stat(filePath.c_str(), &st);
    error = "not a regular file";
    corrupt = !S_ISDIR(st.st_mode);
    return false;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code, bool notOurStore) {
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    // SQLite says "disk I/O error" for a full or read-only disk too: name what the system said.
    const int sys = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (sys == ENOSPC || sys == EDQUOT || sys == EFBIG || sys == EROFS || sys == EACCES || sys == EPERM)
      error = std::strerror(sys);
    corrupt = notOurStore || IsCorruptCode(code);
    for (sqlite3_stmt** s : {&_select, &_upsert, &_delete, &_deleteAll, &_selectAll}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    sqlite3_close_v2(db);
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc, false);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyMilliseconds < 0 ? kOpenBusyMilliseconds : busyMilliseconds);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);

  // Everything that reads the file comes before anything that changes it, so a file that
  // turns out not to be our store is moved aside exactly as it was found.
  // A damaged file can open and even answer simple queries; check its structure once.
  sqlite3_stmt* query = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &query, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  rc = sqlite3_step(query);
  std::string verdict = rc == SQLITE_ROW ? std::string(ColumnText(query, 0)) : std::string();
  sqlite3_finalize(query);
  if (rc != SQLITE_ROW) return fail(rc, false);
  if (verdict != "ok") {
    // The report spans lines; keep the log line one line and short.
    for (char& c : verdict)
      if (c == '\n' || c == '\r') c = ' ';
    if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
    error = "integrity check failed: " + verdict;
    corrupt = true;
    sqlite3_close_v2(db);
    return false;
  }
  rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &query, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  rc = sqlite3_step(query);
  sqlite3_finalize(query);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, false);
  const bool haveTable = rc == SQLITE_ROW;

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {{&_select, kSelectSql},
                    {&_upsert, kUpsertSql},
                    {&_delete, kDeleteSql},
                    {&_deleteAll, kDeleteAllSql},
                    {&_selectAll, kSelectAllSql}};
  // An SQL error here means the file holds something else under our table's name.
  auto prepareAll = [&]() {
    for (auto& s : statements) {
      rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
      if (rc != SQLITE_OK) return false;
    }
    return true;
  };
  if (haveTable && !prepareAll()) return fail(rc, (rc & 0xff) == SQLITE_ERROR);

  // journal_mode answers with the mode in effect; anything but "wal" means the file system
  // could not give us WAL (the rollback journal still keeps each commit, just slower).
  std::string mode;
  rc = sqlite3_exec(
      db, "PRAGMA journal_mode=WAL",
      [](void* out, int, char** values, char**) {
        if (values[0] != nullptr) *static_cast<std::string*>(out) = values[0];
        return 0;
      },
      &mode, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  if (mode != "wal") Log::Write("PlayerPrefs: " + filePath + " is not in WAL mode (" + mode + ")");
  rc = sqlite3_exec(db, sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  if (!haveTable) {
    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || !prepareAll()) return fail(rc, (rc & 0xff) == SQLITE_ERROR);
  }
  // Can we write now? Another program holding the write lock makes this BUSY.
  rc = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    bool busy = IsBusyCode(rc);
    fail(rc, false);
    if (busy) error = "the store is locked by another program";
    return false;
  }
  sqlite3_busy_timeout(db, 0);
  _db = db;
  _inMemory = false;
  _unavailableReason.clear();
  _path = filePath;
  _sync = sync;
  _readFailureLogged = false;
  ++_generation;
  return true;
}

void PrefsStore::CloseConnection() {
  for (sqlite3_stmt** s : {&_select, &_upsert, &_delete, &_deleteAll, &_selectAll}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (_db != nullptr) {
    sqlite3_close_v2(_db);
    _db = nullptr;
  }
}

bool PrefsStore::RecoverFromCorruption(const std::string& reason) {
  std::string path = _path;
  CloseConnection();
  _path.clear();
  // Whatever can still be read goes into the fresh store: one bad page must not cost every
  // entry.
  const std::vector<std::pair<std::string, Value>> salvaged = ReadRowsOf(path);
  std::string moveError;
  std::string aside = MoveStoreAside(path, moveError);
  if (aside.empty()) {
    Log::Write("PlayerPrefs: " + path + " is unreadable (" + reason + ") and could not be moved aside (" + moveError +
               "); preferences will not be stored");
    return false;
  }
  Log::Write("PlayerPrefs: " + path + " is unreadable (" + reason + "); moved it to " + aside + " and started a fresh store");
  std::string error;
  bool corrupt = false;
  bool ok = TryOpen(path, _sync, error, corrupt);
  if (!ok) Log::Write("PlayerPrefs: cannot open a fresh store at " + path + ": " + error);
  if (ok && !salvaged.empty()) {
    if (ReplaceAllWith(salvaged))
      Log::Write("PlayerPrefs: kept the " + std::to_string(salvaged.size()) + " entries still readable in " + aside);
    else Log::Write("PlayerPrefs: could not copy the entries still readable in " + aside + " to the fresh store");
  }
  return ok;
}

PrefsStore::Row PrefsStore::Lookup(std::string_view key, bool wantString) {
  Row row;
  if (_db == nullptr) return row;
  StatementScope scope{&_select};
  BindText(_select, 1, key);
  int rc = sqlite3_step(_select);
  if (rc == SQLITE_DONE) return row;
  if (rc != SQLITE_ROW) {
    std::string error = sqlite3_errmsg(_db);
    if ((rc & 0xff) == SQLITE_TOOBIG) {
      // An oversized value (an outside edit): the key exists, its value reads as the default.
      row.found = true;
      if (!_readFailureLogged) {
        _readFailureLogged = true;
        Log::Write("PlayerPrefs: the value of \"" + std::string(key.substr(0, 80)) + "\" is longer than " +
                   std::to_string(kMaxValueBytes) + " bytes; reading it as the default");
      }
      return row;
    }
    if (IsCorruptCode(rc) && !_salvaging) {
      sqlite3_reset(_select);
      RecoverFromCorruption(error);
    } else if (!_readFailureLogged && !_salvaging) {
      // Reads may run every frame: say it once per open store.
      _readFailureLogged = true;
      Log::Write("PlayerPrefs: could not read \"" + std::string(key) + "\": " + error);
    }
    return row;
  }
  row.found = true;
  std::string_view kind = ColumnText(_select, 0);
  int type = sqlite3_column_type(_select, 1);
  if (kind == kKindInt && type == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(_select, 1);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      row.isInt = true;
      row.intValue = static_cast<int32_t>(v);
    }
  } else if (kind == kKindString && type == SQLITE_TEXT) {
    row.isString = true;
    if (wantString) row.stringValue = ColumnText(_select, 1);
  }
  return row;
}

bool PrefsStore::HasKey(std::string_view key) { return Lookup(key, false).found; }

int32_t PrefsStore::GetInt(std::string_view key, int32_t defaultValue) {
  Row row = Lookup(key, false);
  return row.isInt ? row.intValue : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
  Row row = Lookup(key, true);
  return row.isString ? std::move(row.stringValue) : std::string(defaultValue);
}

void PrefsStore::NoteDroppedWrite(std::string_view key) {
  if (_droppedWriteLogged) return;
  _droppedWriteLogged = true;
  Log::Write("PlayerPrefs: no preference store is open; \"" + std::string(key) + "\" and later changes are not stored");
}

bool PrefsStore::RunWrite(sqlite3_stmt* stmt, std::string_view key, std::string_view what) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return true;
  std::string error = sqlite3_errmsg(_db);
  sqlite3_reset(stmt);
  if (IsCorruptCode(rc)) {
    // The caller retries once on the fresh store when recovery succeeds.
    RecoverFromCorruption(error);
    return false;
  }
  if (IsBusyCode(rc) && !_inMemory) {
    // Another program holds the lock: waiting would stall the frame. Go on in memory (the
    // caller retries once there).
    const std::string reason = "the store is locked by another program";
    std::vector<std::pair<std::string, Value>> rows = All();
    if (OpenMemory(rows, reason)) {
      _retryDisk = true;
      _lastRetry = SteadySeconds();
      Log::Write("PlayerPrefs: could not " + std::string(what) + " \"" + std::string(key) + "\": " + error +
                 "; keeping preferences in memory until the store is free again");
    }
    return false;
  }
  Log::Write("PlayerPrefs: could not " + std::string(what) + " \"" + std::string(key) + "\": " + error);
  return false;
}

bool PrefsStore::Write(std::string_view key, bool isInt, int32_t intValue, std::string_view stringValue) {
  if (_retryDisk) RetryDisk();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (_db == nullptr) {
      NoteDroppedWrite(key);
      return false;
    }
    const uint64_t before = _generation;
    StatementScope scope{&_upsert};
    BindText(_upsert, 1, key);
    if (isInt) {
      BindText(_upsert, 2, kKindInt);
      sqlite3_bind_int(_upsert, 3, intValue);
    } else {
      BindText(_upsert, 2, kKindString);
      BindText(_upsert, 3, stringValue);
    }
    if (RunWrite(_upsert, key, "store")) return true;
    if (_generation == before || _db == nullptr) return false;  // not recovered: already logged
    // Recovered onto a fresh store (new statements): try once more.
  }
  return false;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) { Write(key, true, value, {}); }

void PrefsStore::SetString(std::string_view key, std::string_view value) { Write(key, false, 0, value); }

void PrefsStore::DeleteKey(std::string_view key) {
  if (_retryDisk) RetryDisk();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (_db == nullptr) return NoteDroppedWrite(key);
    const uint64_t before = _generation;
    StatementScope scope{&_delete};
    BindText(_delete, 1, key);
    if (RunWrite(_delete, key, "delete")) return;
    if (_generation == before || _db == nullptr) return;
  }
}

void PrefsStore::DeleteAll() {
  if (_retryDisk) RetryDisk();
  if (_db == nullptr) return NoteDroppedWrite("*");
  StatementScope scope{&_deleteAll};
  // A store that had to be replaced by a fresh one is empty already: no retry needed.
  RunWrite(_deleteAll, "*", "delete");
}

std::vector<std::pair<std::string, PrefsStore::Value>> PrefsStore::All() {
  std::vector<std::pair<std::string, Value>> out;
  if (_db == nullptr) return out;
  std::vector<std::string> keys;
  {
    StatementScope scope{&_selectAll};
    for (;;) {
      int rc = sqlite3_step(_selectAll);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        if (!_salvaging) Log::Write(std::string("PlayerPrefs: could not list the store: ") + sqlite3_errmsg(_db));
        break;
      }
      keys.emplace_back(ColumnText(_selectAll, 0));
    }
  }
  // Entry by entry, so an entry that cannot be read (oversized, or neither a 32-bit int nor
  // a string) is left out without hiding the others.
  for (std::string& key : keys) {
    Row row = Lookup(key, true);
    if (row.isInt) out.emplace_back(std::move(key), Value(std::in_place_index<0>, row.intValue));
    else if (row.isString) out.emplace_back(std::move(key), Value(std::in_place_index<1>, std::move(row.stringValue)));
  }
  return out;
}

}  // namespace engine
