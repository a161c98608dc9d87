#pragma once
// The preference store: a small key/value table of ints and strings in one SQLite file.
//
// Storage: one table `prefs(key TEXT PRIMARY KEY, kind TEXT, value)` where kind is "int"
// (value an INTEGER in the 32-bit range) or "string" (value TEXT). Every key and value is
// bound as a statement parameter; the statements are prepared once per open store and
// reused.
//
// Durability: the file is in WAL mode. Each set or delete is its own transaction, committed
// before the call returns. With Sync::Normal (the default) a committed change survives a
// crash or kill of the process (it is in the WAL, which the OS keeps); after a power loss
// or OS crash the store is still consistent but may have lost its last changes. Sync::Full
// also syncs the WAL on every commit, so changes survive a power loss, at the price of one
// fsync per set. See PrefsStore.cpp for why Normal is the default.
//
// Failures never throw: a read with no store open, a missing key, or a key holding the
// other type gives the default; a write that cannot be stored is logged. A file that is not
// a readable store is moved aside (never deleted), logged, and a fresh store is started.
//
// A value longer than kMaxValueBytes is neither stored nor read: reading one gives the
// default (the key still exists), so an outside edit cannot make the game hold or log
// megabytes.
//
// When the file cannot be opened for writing (a read-only or full disk, another program
// holding its lock), OpenOrFallBack starts an in-memory store seeded with whatever the file
// still lets us read; nothing reaches the disk until the next start, and
// UnavailableReason() says why. A write refused at run time because another program holds
// the lock moves the store into memory the same way instead of waiting for it; the store
// then tries the file again (RetryDisk, at most once a second, from later writes and from
// the game's frame) and writes what it kept once the file is free, at the latest at Close.
// A damaged file is salvaged: the fresh store starts with every entry still readable.
//
// Not thread-safe: use one store from one thread (the game's main thread).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A stored preference value: an int (index 0) or a string (index 1).
using PrefsValue = std::variant<int32_t, std::string>;

class PrefsStore {
 public:
  using Value = PrefsValue;
  enum class Sync { Normal, Full };

  // The file name of the store inside a data directory.
  static constexpr std::string_view kFileName = "prefs.sqlite3";
  // The longest value (or key) the store takes or hands out, in bytes.
  static constexpr int kMaxValueBytes = 64 * 1024;

  PrefsStore() = default;
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Opens (or creates) <dataDir>/prefs.sqlite3, creating dataDir if needed. Closes any store
  // already open first. Returns false (and logs why) when no store could be opened.
  bool Open(const std::string& dataDir, Sync sync = Sync::Normal);
  // Opens a store at an exact file path (the directory must exist).
  bool OpenFile(const std::string& filePath, Sync sync = Sync::Normal);
  // Open, and when that fails, an in-memory store seeded from what the file still gives
  // (see above). False only when not even that could be made.
  bool OpenOrFallBack(const std::string& dataDir, Sync sync = Sync::Normal);
  // True while the open store lives in memory only.
  bool InMemory() const { return _db != nullptr && _inMemory; }
  // True while the store is in memory only because another program held the file's lock
  // during play: it goes back to the file (every change kept in memory written there) at the
  // first retry that finds the file free.
  bool WaitingForDisk() const { return InMemory() && _retryDisk; }
  // Tries to go back to the file now if WaitingForDisk() and the last try was at least
  // kRetrySeconds ago (or `now` is true). Never waits for a lock, except at Close. True when
  // the store is on disk again.
  bool RetryDisk(bool now = false);
  static constexpr double kRetrySeconds = 1.0;
  // Moves an open store on disk into memory for the rest of the session: nothing more is
  // written to the file (the game calls it when saving is off). No effect when in memory.
  void KeepInMemory(const std::string& reason);
  // Why the store is in memory ("" when it is on disk or closed).
  const std::string& UnavailableReason() const { return _unavailableReason; }
  void Close();
  bool IsOpen() const { return _db != nullptr; }
  // The file of the open store, or "" when none is open.
  const std::string& FilePath() const { return _path; }

  bool HasKey(std::string_view key);
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  std::string GetString(std::string_view key, std::string_view defaultValue = "");
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every readable entry, sorted by key (byte order). Rows that hold neither a 32-bit int
  // nor a string (an outside edit of the file) are left out.
  std::vector<std::pair<std::string, Value>> All();

 private:
  enum class StepResult { Done, Row, Failed };
  struct Row {
    bool found = false;
    bool isInt = false;     // a well-formed int entry
    bool isString = false;  // a well-formed string entry
    int32_t intValue = 0;
    std::string stringValue;
  };

  bool OpenAt(const std::string& filePath, Sync sync);
  // Replaces the connection with an in-memory store holding `rows`.
  bool OpenMemory(const std::vector<std::pair<std::string, Value>>& rows, const std::string& reason);
  // Every entry of the file at filePath, read without writing anything (no lock taken).
  static std::vector<std::pair<std::string, Value>> ReadRowsOf(const std::string& filePath);
  bool PrepareStatements(sqlite3* db);
  // Opens the connection and prepares the statements. On failure fills `error` and sets
  // `corrupt` when the file is not a readable store (as opposed to, say, not openable).
  bool TryOpen(const std::string& filePath, Sync sync, std::string& error, bool& corrupt, int busyMilliseconds = -1);
  void CloseConnection();
  // Moves the damaged store aside and opens a fresh one in its place, holding every entry
  // that could still be read from the damaged file.
  bool RecoverFromCorruption(const std::string& reason);
  // Writes `rows` as the whole content of the open store, in one transaction.
  bool ReplaceAllWith(const std::vector<std::pair<std::string, Value>>& rows);
  // Reopens the file (waiting up to busyMilliseconds for a lock) and writes what memory
  // holds; stays in memory when that fails.
  bool BackToDisk(int busyMilliseconds);
  Row Lookup(std::string_view key, bool wantString);
  bool Write(std::string_view key, bool isInt, int32_t intValue, std::string_view stringValue);
  bool RunWrite(sqlite3_stmt* stmt, std::string_view key, std::string_view what);
  void NoteDroppedWrite(std::string_view key);

  sqlite3* _db = nullptr;
  sqlite3_stmt* _select = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
  sqlite3_stmt* _selectAll = nullptr;
  std::string _path;
  Sync _sync = Sync::Normal;
  bool _droppedWriteLogged = false;
  bool _readFailureLogged = false;
  bool _inMemory = false;
  bool _retryDisk = false;   // in memory for a lock met during play: go back when it is free
  bool _salvaging = false;   // a read-only reader of a damaged file: never recovers it
  double _lastRetry = -1e9;  // steady-clock seconds of the last try
  std::string _unavailableReason;
  uint64_t _generation = 0;  // counts successful opens (a recovery reopens)
};

}  // namespace engine
