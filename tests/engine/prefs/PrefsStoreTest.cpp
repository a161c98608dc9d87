#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::PlayerPrefs;
using engine::PrefsStore;
using mftest::TempDir;
using Entries = std::vector<std::pair<std::string, PrefsStore::Value>>;

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a store file behind the store's back (an outside edit).
void RawExec(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

bool AnyLineContains(const LogCapture& log, const std::string& part) {
  for (const auto& l : log.Lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST(PrefsStore, SetGetDeleteAndList) {
  TempDir dir;
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  EXPECT_EQ(s.FilePath(), dir / "prefs.sqlite3");

  EXPECT_FALSE(s.HasKey("sound"));
  EXPECT_EQ(s.GetInt("sound"), 0);
  EXPECT_EQ(s.GetInt("RewardEntity_Fighter", -1), -1);
  EXPECT_EQ(s.GetString("12_1_2", "none"), "none");

  s.SetInt("sound", 1);
  s.SetInt("first_tutorial", -1);
  s.SetInt("big", 2147483647);
  s.SetInt("small", -2147483647 - 1);
  s.SetString("12_1_2", "FighterLVL3_0:ArcherLVL2_5");
  s.SetString("empty", "");
  // Keys and values are bound, never spliced into SQL.
  const std::string nasty = "x'); DROP TABLE prefs; --";
  s.SetString(nasty, nasty);
  const std::string withNul("a\0b", 3);
  s.SetString("nul", withNul);

  EXPECT_TRUE(s.HasKey("sound"));
  EXPECT_EQ(s.GetInt("sound"), 1);
  EXPECT_EQ(s.GetInt("first_tutorial", 5), -1);
  EXPECT_EQ(s.GetInt("big"), 2147483647);
  EXPECT_EQ(s.GetInt("small"), -2147483647 - 1);
  EXPECT_EQ(s.GetString("12_1_2"), "FighterLVL3_0:ArcherLVL2_5");
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty", "default"), "");
  EXPECT_EQ(s.GetString(nasty), nasty);
  EXPECT_EQ(s.GetString("nul"), withNul);

  s.SetInt("sound", 0);  // overwrite
  EXPECT_EQ(s.GetInt("sound", 7), 0);
  s.SetString("sound", "loud");  // a set of the other type replaces the entry
  EXPECT_EQ(s.GetString("sound"), "loud");
  EXPECT_EQ(s.GetInt("sound", 7), 7);

  s.DeleteKey("sound");
  s.DeleteKey("never-set");
  EXPECT_FALSE(s.HasKey("sound"));
  EXPECT_EQ(s.GetInt("sound", 3), 3);

  Entries all = s.All();
  Entries expected = {{"12_1_2", std::string("FighterLVL3_0:ArcherLVL2_5")},
                      {"big", 2147483647},
                      {"empty", std::string()},
                      {"first_tutorial", -1},
                      {"nul", withNul},
                      {"small", -2147483647 - 1},
                      {nasty, nasty}};
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
  EXPECT_EQ(all, expected);

  s.DeleteAll();
  EXPECT_TRUE(s.All().empty());
  EXPECT_FALSE(s.HasKey("big"));
}

TEST(PrefsStore, ReadOfTheOtherTypeGivesTheDefault) {
  TempDir dir;
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  s.SetInt("anInt", 42);
  s.SetString("aString", "42");
  s.SetString("emptyString", "");

  struct Case {
    const char* key;
    int32_t intDefault;
    const char* stringDefault;
    int32_t wantInt;
    const char* wantString;
  } cases[] = {
      {"anInt", -1, "def", 42, "def"},
      {"aString", -1, "def", -1, "42"},
      {"emptyString", 9, "def", 9, ""},
      {"missing", 9, "def", 9, "def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(s.GetInt(c.key, c.intDefault), c.wantInt);
    EXPECT_EQ(s.GetString(c.key, c.stringDefault), c.wantString);
  }
}

TEST(PrefsStore, OutsideEditsOfTheFileNeverBreakReads) {
  TempDir dir;
  const std::string file = dir / "prefs.sqlite3";
  {
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    s.SetInt("ok", 1);
  }
  RawExec(file,
          "INSERT INTO prefs VALUES ('huge', 'int', 9000000000);"
          "INSERT INTO prefs VALUES ('textInt', 'int', 'abc');"
          "INSERT INTO prefs VALUES ('blobString', 'string', x'00ff');"
          "INSERT INTO prefs VALUES ('nullValue', 'string', NULL);"
          "INSERT INTO prefs VALUES ('oddKind', 'float', 1.5);");
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  for (const char* key : {"huge", "textInt", "blobString", "nullValue", "oddKind"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(s.HasKey(key));
    EXPECT_EQ(s.GetInt(key, -5), -5);
    EXPECT_EQ(s.GetString(key, "d"), "d");
  }
  EXPECT_EQ(s.All(), (Entries{{"ok", 1}}));
  s.SetInt("huge", 3);  // a set repairs the entry
  EXPECT_EQ(s.GetInt("huge"), 3);
}

TEST(PrefsStore, ValuesPersistAcrossReopen) {
  TempDir dir;
  const std::string dataDir = dir / "nested/data";  // created on open
  ASSERT_TRUE(PlayerPrefs::Open(dataDir));
  PlayerPrefs::SetInt("FighterBuyCount", 3);
  PlayerPrefs::SetString("12_1_2", "ArcherLVL1_0");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::IsOpen());

  ASSERT_TRUE(PlayerPrefs::Open(dataDir));
  EXPECT_EQ(PlayerPrefs::GetInt("FighterBuyCount"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("12_1_2"), "ArcherLVL1_0");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::All().size(), 2u);
  PlayerPrefs::Close();
}

TEST(PrefsStore, WithNoStoreOpenCallsAreHarmlessAndLoggedOnce) {
  PlayerPrefs::Close();
  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::HasKey("sound"));
  EXPECT_EQ(PlayerPrefs::GetInt("sound", 4), 4);
  EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
  PlayerPrefs::SetInt("sound", 1);
  PlayerPrefs::SetString("s", "x");
  PlayerPrefs::DeleteKey("sound");
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(PlayerPrefs::All().empty());
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"PlayerPrefs: no preference store is open; \"sound\" and later changes are not stored"});
}

// The child process sets values and is killed right after the set returns, with no close.
TEST(PrefsStore, ASetSurvivesTheProcessBeingKilledRightAfterIt) {
  for (bool viaExit : {false, true}) {
    SCOPED_TRACE(viaExit ? "_exit" : "SIGKILL");
    TempDir dir;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefsStore s;
      if (!s.Open(dir.Path())) ::_exit(2);
      s.SetInt("first_tutorial", -1);
      s.SetString("12_1_2", "FighterLVL3_0");
      if (viaExit) ::_exit(0);
      ::kill(::getpid(), SIGKILL);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (viaExit) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    EXPECT_EQ(s.GetInt("first_tutorial"), -1);
    EXPECT_EQ(s.GetString("12_1_2"), "FighterLVL3_0");
  }
}

// A child counts up in a loop, reporting each value after its set returns; it is killed at
// a random moment. Every reported value must be in the store afterwards.
TEST(PrefsStore, SetsInALoopSurviveAKillAtAnyMoment) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      PrefsStore s;
      if (!s.Open(dir.Path())) ::_exit(2);
      for (int32_t i = 1;; ++i) {
        s.SetInt("counter", i);
        s.SetString("counterText", std::to_string(i));
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(fds[1]);
    int32_t reported = 0;
    // Wait for a random number of reports, then kill without warning.
    int want = std::uniform_int_distribution<int>(1, 200)(rng);
    for (int k = 0; k < want; ++k) ASSERT_EQ(::read(fds[0], &reported, sizeof reported), (ssize_t)sizeof reported);
    ::kill(pid, SIGKILL);
    int32_t more = 0;
    while (::read(fds[0], &more, sizeof more) == (ssize_t)sizeof more) reported = more;
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;

    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    int32_t stored = s.GetInt("counter", -1);
    EXPECT_GE(stored, reported);
    EXPECT_LE(stored, reported + 1);  // at most the set that was under way
    std::string text = s.GetString("counterText");
    EXPECT_TRUE(text == std::to_string(stored) || text == std::to_string(stored - 1)) << text << " vs " << stored;
  }
}

// Builds the bytes of a damaged or foreign store file in dir.
struct CorruptCase {
  const char* name;
  std::string (*make)(const TempDir& dir);
};

std::string GarbageFile(const TempDir&) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "this is not a preference store ";
  return bytes;
}

std::string SmashedPages(const TempDir& dir) {
  const std::string scratch = dir / "scratch.sqlite3";
  {
    PrefsStore s;
    EXPECT_TRUE(s.OpenFile(scratch));
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
  }
  std::string bytes = ReadFileBytes(scratch);
  EXPECT_GT(bytes.size(), 3 * 4096u);
  // Keep the header page, overwrite the table's pages.
  for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) & 0xff);
  return bytes;
}

std::string ForeignTable(const TempDir& dir) {
  const std::string scratch = dir / "foreign.sqlite3";
  RawExec(scratch, "CREATE TABLE prefs (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO prefs VALUES (1, 'x');");
  return ReadFileBytes(scratch);
}

TEST(PrefsStore, AnUnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  const CorruptCase cases[] = {
      {"garbage", GarbageFile},
      {"smashed pages", SmashedPages},
      {"foreign table", ForeignTable},
  };
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "prefs.sqlite3";
    const std::string damaged = c.make(dir);
    WriteFileBytes(file, damaged);
    // An earlier aside file is never replaced.
    WriteFileBytes(file + ".bad-1", "older aside");

    LogCapture log;
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("PlayerPrefs: " + file + " is unreadable (", 0), 0u) << line;
    EXPECT_NE(line.find("); moved it to " + file + ".bad-2 and started a fresh store"), std::string::npos) << line;

    EXPECT_EQ(ReadFileBytes(file + ".bad-1"), "older aside");
    EXPECT_TRUE(ReadFileBytes(file + ".bad-2") == damaged) << "the aside file differs from the damaged one";
    EXPECT_TRUE(s.All().empty());
    s.SetInt("sound", 1);
    s.Close();
    ASSERT_TRUE(s.Open(dir.Path()));
    EXPECT_EQ(s.GetInt("sound"), 1);
  }
}

// Damage found while the store is open: the same move aside and fresh start, and the
// store goes on working.
TEST(PrefsStore, DamageFoundWhileOpenMovesTheFileAsideToo) {
  for (bool firstTouchIsWrite : {false, true}) {
    SCOPED_TRACE(firstTouchIsWrite ? "found by a write" : "found by a read");
    TempDir dir;
    const std::string file = dir / "prefs.sqlite3";
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
    // Move everything into the main file, smash the table's pages behind the store's back,
    // then make another connection commit so that the store drops its page cache.
    RawExec(file, "PRAGMA wal_checkpoint(TRUNCATE)");
    {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(4096);
      std::string junk(3 * 4096, '\x5a');
      f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    RawExec(file, "CREATE TABLE other (x)");

    LogCapture log;
    if (firstTouchIsWrite) {
      s.SetInt("sound", 1);  // retried on the fresh store
    } else {
      EXPECT_EQ(s.GetString("key1", "gone"), "gone");
      s.SetInt("sound", 1);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("; moved it to " + file + ".bad-1 and started a fresh store"), std::string::npos)
        << log.Lines()[0];
    EXPECT_TRUE(std::filesystem::exists(file + ".bad-1"));
    EXPECT_EQ(s.All(), (Entries{{"sound", 1}}));
  }
}

TEST(PrefsStore, AStoreThatCannotBeOpenedIsLeftAlone) {
  TempDir dir;
  // The store's name is taken by a directory: not a damaged store, so nothing is moved.
  std::filesystem::create_directory(dir / "prefs.sqlite3");
  LogCapture log;
  PrefsStore s;
  EXPECT_FALSE(s.Open(dir.Path()));
  EXPECT_FALSE(s.IsOpen());
  EXPECT_TRUE(AnyLineContains(log, "PlayerPrefs: cannot open " + (dir / "prefs.sqlite3")));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.bad-1"));
  EXPECT_EQ(s.GetInt("sound", 2), 2);
  s.SetInt("sound", 1);  // dropped, logged

  // The data directory's name is taken by a file.
  WriteFileBytes(dir / "notadir", "x");
  EXPECT_FALSE(s.Open(dir / "notadir"));
  EXPECT_EQ(ReadFileBytes(dir / "notadir"), "x");
}

// Another program holding the write lock: opening does not wait for it, and neither does a
// write once the store is open; both carry on in memory with what the file held.
TEST(PrefsStore, ALockedStoreNeverMakesAWriteWait) {
  TempDir dir;
  {
    PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    s.SetInt("first_tutorial", -1);
  }
  const std::string file = dir / "prefs.sqlite3";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;

  PrefsStore atStart;
  EXPECT_FALSE(atStart.Open(dir.Path()));
  ASSERT_TRUE(atStart.OpenOrFallBack(dir.Path()));
  EXPECT_TRUE(atStart.InMemory());
  EXPECT_EQ(atStart.UnavailableReason(), "the store is locked by another program");
  EXPECT_EQ(atStart.GetInt("first_tutorial", 0), -1) << "seeded from the file";
  atStart.SetInt("sound", 0);
  EXPECT_EQ(atStart.GetInt("sound", 7), 0);
  atStart.Close();

  // Open before the lock is taken, locked afterwards.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  PrefsStore running;
  ASSERT_TRUE(running.Open(dir.Path()));
  EXPECT_FALSE(running.InMemory());
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  running.SetInt("vibration", 0);
  EXPECT_TRUE(running.InMemory());
  EXPECT_EQ(running.GetInt("vibration", 7), 0);
  EXPECT_EQ(running.GetInt("first_tutorial", 0), -1);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  running.Close();
  // What the running store kept in memory reached the file once it was free (at the close
  // at the latest); the store that started in memory wrote nothing.
  PrefsStore after;
  ASSERT_TRUE(after.Open(dir.Path()));
  EXPECT_EQ(after.GetInt("vibration", 7), 0);
  EXPECT_FALSE(after.HasKey("sound"));
}

// A lock held for a while during play: the store keeps going in memory, tries the file
// again (never waiting), and writes everything it kept once the lock is gone.
TEST(PrefsStore, AStoreLockedDuringPlayGoesBackToTheFileWhenItIsFree) {
  TempDir dir;
  const std::string file = dir / "prefs.sqlite3";
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  s.SetInt("HaveCard_FighterLVL1", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  s.SetInt("FighterBuyCount", 1);
  ASSERT_TRUE(s.WaitingForDisk());
  for (int i = 2; i <= 9; ++i) s.SetInt("FighterBuyCount", i);
  s.SetInt("HaveCard_FighterLVL5", 1);
  EXPECT_FALSE(s.RetryDisk(true)) << "still locked";
  EXPECT_TRUE(s.WaitingForDisk());
  EXPECT_EQ(s.GetInt("FighterBuyCount"), 9);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(s.RetryDisk(true));
  EXPECT_FALSE(s.InMemory());
  EXPECT_TRUE(AnyLineContains(log, "PlayerPrefs: " + file + " is free again; wrote the 3 preferences kept in memory to it"));
  s.SetInt("ArcherBuyCount", 4);  // on disk again
  PrefsStore reader;
  ASSERT_TRUE(reader.Open(dir.Path()));
  EXPECT_EQ(reader.All(),
            (Entries{{"ArcherBuyCount", 4}, {"FighterBuyCount", 9}, {"HaveCard_FighterLVL1", 1}, {"HaveCard_FighterLVL5", 1}}));
}

// A store the game keeps in memory on purpose (saving is off) never writes to the file, not
// even at the close.
TEST(PrefsStore, AStoreKeptInMemoryWritesNothing) {
  TempDir dir;
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  s.SetInt("FighterBuyCount", 1);
  s.KeepInMemory("saving is off");
  EXPECT_TRUE(s.InMemory());
  EXPECT_FALSE(s.WaitingForDisk());
  s.SetInt("FighterBuyCount", 4);
  EXPECT_EQ(s.GetInt("FighterBuyCount"), 4);
  s.Close();
  ASSERT_TRUE(s.Open(dir.Path()));
  EXPECT_EQ(s.GetInt("FighterBuyCount"), 1);
}

// One damaged page among many, holding only part of a long value: the fresh store keeps
// every entry that can still be read.
TEST(PrefsStore, ADamagedStoreIsSalvagedBeforeStartingAfresh) {
  TempDir dir;
  const std::string file = dir / "prefs.sqlite3";
  {
    PrefsStore s;
    ASSERT_TRUE(s.OpenFile(file));
    for (int i = 0; i < 10; ++i) s.SetInt("key" + std::to_string(i), i);
    s.SetString("padding", std::string(60000, 'p'));
  }
  RawExec(file, "PRAGMA wal_checkpoint(TRUNCATE)");
  std::string bytes = ReadFileBytes(file);
  ASSERT_GT(bytes.size(), 12 * 4096u);
  // A page in the middle of the long value's overflow chain: its link to the next page.
  const size_t page = (bytes.size() / 4096 / 2) * 4096;
  for (size_t i = 0; i < 4; ++i) bytes[page + i] = '';
  WriteFileBytes(file, bytes);

  LogCapture log;
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  EXPECT_TRUE(AnyLineContains(log, "and started a fresh store"));
  EXPECT_TRUE(AnyLineContains(log, "PlayerPrefs: kept the 10 entries still readable in " + file + ".bad-1"));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.GetInt("key" + std::to_string(i), -1), i);
  EXPECT_FALSE(s.HasKey("padding"));
  EXPECT_TRUE(ReadFileBytes(file + ".bad-1") == bytes);
}

// A value beyond the store's limit (an outside edit) reads as the default, whole-store
// listings skip it, and the store is not moved aside for it.
TEST(PrefsStore, OversizedValuesReadAsTheDefault) {
  TempDir dir;
  PrefsStore s;
  ASSERT_TRUE(s.Open(dir.Path()));
  s.SetString("a", "small");
  s.SetString("b", "x");
  s.SetString("c", "small too");
  s.Close();
  RawExec(dir / "prefs.sqlite3", "UPDATE prefs SET value = printf('%.*c', 1000000, 'F') WHERE key = 'b'");
  LogCapture log;
  ASSERT_TRUE(s.Open(dir.Path()));
  EXPECT_TRUE(s.HasKey("b"));
  EXPECT_EQ(s.GetString("b", "default"), "default");
  EXPECT_EQ(s.All(), (Entries{{"a", PrefsStore::Value(std::in_place_index<1>, "small")},
                              {"c", PrefsStore::Value(std::in_place_index<1>, "small too")}}));
  s.SetString("b", "FighterLVL1_0");  // a new value replaces it
  EXPECT_EQ(s.GetString("b"), "FighterLVL1_0");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3.bad-1"));
  for (const std::string& line : log.Lines()) EXPECT_LT(line.size(), 300u);
}

}  // namespace
