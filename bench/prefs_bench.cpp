// The preference store's set beside a bare SQLite upsert with the same settings: same file
// layout, WAL, synchronous mode, connection flags and prepared statement. The store's
// overhead is the difference between each pair (target: within 1.2x).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/prefs/PlayerPrefs.h"

namespace {

// Gives one benchmark call its own empty directory and deletes it on scope exit, so a database
// left by an earlier call is not reused.
struct PrefsBenchDir {
  std::string path;
  PrefsBenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mf-prefs-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer. If it fails, path stays empty and the destructor has nothing to remove.
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~PrefsBenchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

engine::PrefsStore::Sync SyncOf(const benchmark::State& state) {
  return state.range(0) ? engine::PrefsStore::Sync::Full : engine::PrefsStore::Sync::Normal;
}

void BM_PrefsSetInt(benchmark::State& state) {
  PrefsBenchDir dir;
  if (!engine::PlayerPrefs::Open(dir.path, SyncOf(state))) return state.SkipWithError("cannot open the store");
  int32_t i = 0;
  // The value rises from 1 on every pass, so no set writes the number already stored.
  for (auto _ : state) engine::PlayerPrefs::SetInt("FighterBuyCount", ++i);
  // Closes before dir goes out of scope, because its destructor deletes the files underneath the
  // store.
  engine::PlayerPrefs::Close();
}

// What the store does for one SetInt, written directly against SQLite.
void BM_PrefsBareSqliteUpsert(benchmark::State& state) {
  PrefsBenchDir dir;
  const std::string file = dir.path + "/prefs.sqlite3";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    return state.SkipWithError("cannot open");
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  // In WAL mode FULL syncs the log at each commit, while NORMAL leaves syncing to checkpoints, so
  // the two arguments measure very different costs.
  sqlite3_exec(db, state.range(0) ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) "
               "WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  // Only the first pass inserts a row. Later passes hit the key conflict and take the update
  // branch, where excluded names the row that was offered.
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  int32_t i = 0;
  for (auto _ : state) {
    // SQLITE_STATIC lets SQLite keep the pointer without copying, which holds here because string
    // literals outlive the statement.
    sqlite3_bind_text(upsert, 1, "FighterBuyCount", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 3, ++i);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("step failed");
    // A stepped statement must be reset before the next pass can bind new values to it.
    sqlite3_reset(upsert);
  }
  sqlite3_finalize(upsert);
  sqlite3_close_v2(db);
}

void BM_PrefsGetInt(benchmark::State& state) {
  PrefsBenchDir dir;
  if (!engine::PlayerPrefs::Open(dir.path)) return state.SkipWithError("cannot open the store");
  engine::PlayerPrefs::SetInt("sound", 1);
  int64_t sum = 0;
  // The sum is handed to DoNotOptimize after the loop, so the reads have a visible use and cannot
  // be dropped.
  for (auto _ : state) sum += engine::PlayerPrefs::GetInt("sound");
  benchmark::DoNotOptimize(sum);
  engine::PlayerPrefs::Close();
}

}  // namespace

BENCHMARK(BM_PrefsSetInt)->ArgName("full")->Arg(0)->Arg(1);
BENCHMARK(BM_PrefsBareSqliteUpsert)->ArgName("full")->Arg(0)->Arg(1);
BENCHMARK(BM_PrefsGetInt);
