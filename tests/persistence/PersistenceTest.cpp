// Faults of the disk, the preference store and the data directory, through the real
// binary: the game starts, tells the player, and loses nothing.
//
// Stand-ins for real faults: a full disk is a file-size limit of 0 (RLIMIT_FSIZE, which
// fails every write that grows a file as ENOSPC would, with SIGXFSZ ignored); a read-only
// directory and a save file without read permission are real permissions, with the game run
// as the unprivileged user "nobody" when the tests run as root (root ignores permissions);
// a locked store is this test process holding the store's write lock; a second copy is this
// process holding the data directory's lock, as a running copy does. A disk that fills up
// during play is a small memory file system (tmpfs) mounted in a private mount namespace of
// the game's process, filled up to the room the preference store needs; that test is
// skipped where mounting is not allowed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "tests/support/AppRunner.h"

namespace {

namespace fs = std::filesystem;
using scenariotest::AppResult;

constexpr uid_t kNobody = 65534;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs the binary like scenariotest::RunApp, with `inChild` run in the new process just
// before it starts the game (limits, another user).
AppResult RunWith(const std::vector<std::string>& args, const std::string& scratch, const std::function<void()>& inChild) {
  AppResult r;
  const std::string outPath = scratch + "/stdout.txt", errPath = scratch + "/stderr.txt";
  std::vector<std::string> argvStore = {MF_APP_BINARY};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY), out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (inChild) inChild();
    execv(MF_APP_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = scenariotest::ReadText(outPath);
  r.err = scenariotest::ReadText(errPath);
  size_t start = 0;
  while (start < r.out.size()) {
    size_t nl = r.out.find('\n', start);
    if (nl == std::string::npos) nl = r.out.size();
    r.lines.push_back(r.out.substr(start, nl - start));
    start = nl + 1;
  }
  for (auto& line : r.lines) {
    engine::json::Value v;
    std::string error;
    if (!engine::json::Parse(line, v, error) || !v.isObject()) v = engine::json::Value();
    r.objects.push_back(std::move(v));
  }
  return r;
}

// Runs as "nobody" when this process is root, so permissions apply.
void AsUnprivileged() {
  if (geteuid() != 0) return;
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
}

// The limit covers every file, the captured output too: the game writes its output into a
// pipe, and this process (without the limit) copies it into the capture file, waits for
// the game and exits as it did.
void FullDisk() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) _exit(125);
  pid_t game = fork();
  if (game == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    return;  // on to start the game
  }
  close(pipeFds[1]);
  char buf[65536];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
    if (write(1, buf, static_cast<size_t>(n)) != n) break;
  int status = 0;
  waitpid(game, &status, 0);
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

bool AnyLogStartsWith(const AppResult& r, const std::string& prefix) {
  for (const std::string& l : r.Logs())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

class Persistence : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = scratch.File("data");
    fs::create_directories(dataDir);
    // Reachable by the unprivileged user too.
    fs::permissions(scratch.Path(), fs::perms::all);
    fs::permissions(dataDir, fs::perms::all);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dataDir, fs::perms::all, ec);
  }

  std::string File(const std::string& name) const { return dataDir + "/" + name; }

  // A game past the tutorial: 777 coins, two strong fighters on the board.
  std::vector<uint8_t> WriteGame(int32_t experience = 100) {
    game::SaveData d = game::SaveLoadManager::FreshRecord(777);
    d.currentPlayerExperience = experience;
    d.allEntity->clear();
    d.allEntity->push_back(game::EntityData{game::EntityType::Fighter, 6, 0});
    d.allEntity->push_back(game::EntityData{game::EntityType::Fighter, 6, 1});
    std::vector<uint8_t> bytes = game::EncodeSaveData(d);
    WriteBytes(File("SaveData.dat"), bytes);
    engine::PrefsStore store;
    store.Open(dataDir);
    store.SetInt("first_tutorial", -1);
    store.Close();
    return bytes;
  }

  AppResult Run(const std::string& script, const std::function<void()>& inChild = nullptr) {
    const std::string scriptPath = scratch.File("script.txt");
    scenariotest::WriteText(scriptPath, script);
    fs::permissions(scriptPath, fs::perms::all);
    return RunWith({"--headless", "--data-dir", dataDir, "--script", scriptPath}, scratch.Path(), inChild);
  }

  scenariotest::TempDir scratch;
  std::string dataDir;
};

const std::string kToLobby = "until scene=GameScene 30\nuntil state=Lobby 30\nframes 5\n";
const std::string kFight = "press StartFightButton\nuntil state=Result 120\nframes 5\n";

int32_t SavedMoney(const AppResult& r) {
  auto saves = r.Dumps("save");
  return saves.empty() ? -1 : static_cast<int32_t>((*saves.back())["moneyCount"].AsNumber());
}

// Every kind of damage to the store: the game keeps the tutorial finished, saves the fight,
// and the next start needs no repair.
TEST_F(Persistence, ADamagedPreferenceStoreNeitherRestartsTheTutorialNorStopsSaving) {
  // A real store with a few pages, to damage.
  auto goodStore = [&] {
    engine::PrefsStore s;
    s.Open(dataDir);
    for (int i = 0; i < 300; ++i) s.SetString("HaveCard_Filler" + std::to_string(i), std::string(40, 'x'));
    s.Close();
    return ReadBytes(File("prefs.sqlite3"));
  };
  auto withSql = [&](const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(File("prefs.sqlite3").c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(File("prefs.sqlite3"));
  };
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
  };
  std::mt19937 rng(7);
  const Case cases[] = {
      {"0 bytes", [] { return std::vector<uint8_t>(); }},
      {"truncated",
       [&] {
         auto b = goodStore();
         b.resize(b.size() / 3);
         return b;
       }},
      {"garbage",
       [&] {
         std::vector<uint8_t> b(8192);
         for (auto& c : b) c = static_cast<uint8_t>(rng());
         return b;
       }},
      {"a damaged page",
       [&] {
         auto b = goodStore();
         for (size_t i = 4096 + 8; i < 4096 + 600; ++i) b[i] = 0xEE;
         return b;
       }},
      {"a damaged header",
       [&] {
         auto b = goodStore();
         for (size_t i = 0; i < 16; ++i) b[i] = 'Z';
         return b;
       }},
      {"the wrong schema", [&] { return withSql("CREATE TABLE prefs (k INTEGER, v BLOB)"); }},
      {"another program's table", [&] { return withSql("CREATE TABLE settings (a, b); INSERT INTO settings VALUES (1, 2)"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : fs::directory_iterator(dataDir)) fs::remove_all(e.path());
    std::vector<uint8_t> damaged = c.make();
    for (auto& e : fs::directory_iterator(dataDir)) fs::remove_all(e.path());
    WriteGame();
    WriteBytes(File("prefs.sqlite3"), damaged);

    AppResult r = Run(kToLobby + kFight + "dump save\ndump prefs\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(r.Logged("Restored \"first_tutorial\": a save file exists, so the first tutorial was finished"));
    EXPECT_TRUE(r.Logged("Game data saved!"));
    EXPECT_GT(SavedMoney(r), 777) << "the fight's coins are in the save";
    auto prefs = r.Dumps("prefs");
    ASSERT_FALSE(prefs.empty());
    EXPECT_EQ((*prefs.back())["prefs"]["first_tutorial"].AsNumber(), -1);

    AppResult next = Run(kToLobby + "dump save\n");
    EXPECT_FALSE(AnyLogStartsWith(next, "Restored")) << "one start mends it for good";
    EXPECT_EQ(SavedMoney(next), SavedMoney(r));
  }
}

// The game starts on an in-memory store, tells the player, and leaves the save alone.
TEST_F(Persistence, StartsWithoutAWritableStoreTellsThePlayerAndLosesNothing) {
  struct Case {
    const char* what;
    std::function<void()> before, inChild, after;
  };
  sqlite3* holder = nullptr;
  const Case cases[] = {
      {"a full disk", nullptr, FullDisk, nullptr},
      {"a read-only data directory",
       [&] {
         fs::permissions(dataDir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
       },
       AsUnprivileged, [&] { fs::permissions(dataDir, fs::perms::all); }},
      {"a store locked by another program",
       [&] {
         sqlite3_open(File("prefs.sqlite3").c_str(), &holder);
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       nullptr,
       [&] {
         sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(holder);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& e : fs::directory_iterator(dataDir)) fs::remove_all(e.path());
    const std::vector<uint8_t> game = WriteGame();
    if (c.before) c.before();
    AppResult r = Run(kToLobby + "until visible=SaveStatusInfo 2\n" + kFight + "dump save\ndump prefs\n", c.inChild);
    if (c.after) c.after();
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(AnyLogStartsWith(r, "PlayerPrefs: keeping preferences in memory for this session"));
    for (const std::string& l : r.Logs())
      EXPECT_EQ(l.find("disk I/O error"), std::string::npos) << "the system's own reason, not SQLite's: " << l;
    EXPECT_TRUE(r.Logged("Game data loaded!"));
    EXPECT_TRUE(AnyLogStartsWith(r, "Game data not saved: ")) << "saving is off, and says so";
    EXPECT_FALSE(r.Logged("Game data saved!"));
    EXPECT_EQ(SavedMoney(r), 777);
    auto prefs = r.Dumps("prefs");
    ASSERT_FALSE(prefs.empty());
    EXPECT_EQ((*prefs.back())["prefs"]["first_tutorial"].AsNumber(), -1) << "seeded from the file";
    EXPECT_EQ(ReadBytes(File("SaveData.dat")), game);
  }
}

// Cannot read now (permissions) is not "not a save": the file stays, nothing overwrites it,
// and once it can be read again the game goes on from it.
TEST_F(Persistence, ASaveThatCannotBeReadNowIsKeptInPlace) {
  if (geteuid() == 0 && access(MF_APP_BINARY, X_OK) != 0) GTEST_SKIP();
  const std::vector<uint8_t> game = WriteGame();
  WriteBytes(File("SaveData.dat.bak"), game);  // the session goes on from the backup
  {
    engine::PrefsStore s;
    s.Open(dataDir);
    s.SetInt("FighterBuyCount", 1);
  }
  for (auto& e : fs::directory_iterator(dataDir))  // the store is the unprivileged user's to write
    if (e.path().filename().string().rfind("prefs.sqlite3", 0) == 0) fs::permissions(e.path(), fs::perms::all);
  fs::permissions(File("SaveData.dat"), fs::perms::none);
  // Units bought in the session that cannot save: its preferences stay in memory, so the
  // real game's prices do not rise.
  AppResult r = Run(kToLobby +
                        "until visible=SaveStatusInfo 2\npress BuyFighterButton\nframes 30\npress BuyFighterButton\n"
                        "frames 30\ndump prefs\n" +
                        kFight,
                    AsUnprivileged);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  auto prefs = r.Dumps("prefs");
  ASSERT_FALSE(prefs.empty());
  EXPECT_EQ((*prefs.back())["prefs"]["FighterBuyCount"].AsNumber(), 3) << "the session itself counts its purchases";
  {
    engine::PrefsStore s;
    s.Open(dataDir);
    EXPECT_EQ(s.GetInt("FighterBuyCount"), 1) << "nothing of that session reached the store";
  }
  EXPECT_TRUE(AnyLogStartsWith(r, "Save file " + File("SaveData.dat") + " cannot be read now ("));
  EXPECT_FALSE(r.Logged("Game data saved!"));
  fs::permissions(File("SaveData.dat"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(File("SaveData.dat")), game);
  for (auto& e : fs::directory_iterator(dataDir))
    EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();

  AppResult next = Run(kToLobby + "dump save\n");
  EXPECT_TRUE(next.Logged("Game data loaded!"));
  EXPECT_EQ(SavedMoney(next), 777);
}

// The disk fills up while the game runs: the store still works (it needs no new room), each
// refused save is logged, the player is told, and the file of the last good save stays.
TEST_F(Persistence, ADiskThatIsFullDuringPlayTellsThePlayerAndKeepsTheSave) {
  WriteGame();
  {
    // Everything the store will be asked during the run is in it already: it needs no room.
    engine::PrefsStore s;
    s.Open(dataDir);
    for (const char* key : {"sound", "vibration", "HaveCard_FighterLVL1", "HaveCard_ArcherLVL1", "HaveCard_FighterLVL6"})
      s.SetInt(key, 1);
    s.SetString("0_0_0", "FighterLVL1_0");
    s.Close();
  }
  const std::string stage = scratch.File("stage");
  fs::rename(dataDir, stage);
  fs::create_directories(dataDir);
  const std::string dir = dataDir;
  auto smallDisk = [stage, dir] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k") != 0)
      _exit(77);
    for (auto& e : fs::directory_iterator(stage)) fs::copy(e.path(), dir + "/" + e.path().filename().string());
    // Fill it up to the room the store's shared-memory file takes when it opens.
    struct statvfs v;
    statvfs(dir.c_str(), &v);
    const uint64_t free = static_cast<uint64_t>(v.f_bavail) * v.f_bsize;
    const uint64_t keep = 32 * 1024;
    int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    std::vector<char> block(4096, 'f');
    for (uint64_t n = 0; n + keep < free; n += block.size())
      if (write(fd, block.data(), block.size()) < 0) break;
    close(fd);
  };
  AppResult r = Run(kToLobby + kFight + "until visible=SaveStatusInfo 2\ndump save\n", smallDisk);
  if (r.exitCode == 77) GTEST_SKIP() << "cannot mount a memory file system here";
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(AnyLogStartsWith(r, "PlayerPrefs: keeping preferences in memory"));
  int refused = 0;
  for (const std::string& l : r.Logs())
    refused += l.rfind("Game data could not be saved: ", 0) == 0 && l.find("No space left on device") != std::string::npos;
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(r.Logged("Game data saved!"));
  EXPECT_EQ(SavedMoney(r), 777) << "the last good save is still there";
}

TEST_F(Persistence, ASecondCopyOnTheSameDataDirectoryIsRefused) {
  WriteGame();
  std::string error;
  ASSERT_EQ(engine::Files::LockDataDirectory(dataDir, error), engine::Files::LockResult::Locked) << error;
  AppResult r = Run(kToLobby);
  engine::Files::UnlockDataDirectory();
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.lines.size(), 1u) << r.out;
  EXPECT_EQ(r.Errors(), std::vector<std::string>{"the game is already running on " + dataDir});

  // Once the other copy is gone, the game starts.
  EXPECT_EQ(Run(kToLobby).exitCode, 0);
}

// "moneyCount" read as "loneyCount": not a save of this game. It is moved aside, the backup
// loads with the coins, and the backup stays as it was; a value flipped inside a file the
// game wrote is caught by the checksum beside it the same way.
TEST_F(Persistence, AFlippedBitNeverLoadsQuietlyOrReplacesTheBackup) {
  const std::vector<uint8_t> good = WriteGame();  // as a .NET program writes it: no checksums
  ASSERT_EQ(Run(kToLobby).exitCode, 0);
  ASSERT_EQ(ReadBytes(File("SaveData.dat.bak")), good);
  AppResult saved = Run(kToLobby + "press BuyFighterButton\nframes 30\n");
  ASSERT_EQ(saved.exitCode, 0) << saved.out;
  const std::vector<uint8_t> written = ReadBytes(File("SaveData.dat"));
  ASSERT_TRUE(fs::exists(File("SaveData.dat.sum")));
  ASSERT_EQ(Run(kToLobby).exitCode, 0);  // the game's file becomes the backup
  const std::vector<uint8_t> backup = ReadBytes(File("SaveData.dat.bak"));
  ASSERT_EQ(backup, written);

  std::vector<uint8_t> loney = good;
  const std::string name = "moneyCount";
  auto at = std::search(loney.begin(), loney.end(), name.begin(), name.end());
  ASSERT_NE(at, loney.end());
  *at ^= 0x01;  // 'm' -> 'l'
  std::vector<uint8_t> coins = written;
  coins[coins.size() / 2] ^= 0x08;  // somewhere inside the record
  game::SaveData kept;
  std::string error;
  ASSERT_TRUE(game::DecodeSaveData(backup, kept, error)) << error;
  // The game's file with a flipped value, then the .NET file with a flipped name and no
  // checksums at all (only the strict reading can refuse it).
  for (const auto& damaged : {coins, loney}) {
    if (damaged == loney) fs::remove(File("SaveData.dat.sum"));
    WriteBytes(File("SaveData.dat"), damaged);
    AppResult r = Run(kToLobby + "dump state\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto state = r.Dumps("state");
    ASSERT_FALSE(state.empty());
    EXPECT_EQ((*state.back())["moneyCount"].AsNumber(), kept.moneyCount);
    EXPECT_TRUE(AnyLogStartsWith(r, "Save file " + File("SaveData.dat") + " could not be read (")) << r.out;
    EXPECT_TRUE(r.Logged("Game data loaded!"));
    EXPECT_EQ(ReadBytes(File("SaveData.dat.bak")), backup);
    for (auto& e : fs::directory_iterator(dataDir))
      if (e.path().filename().string().rfind("SaveData.dat.unreadable-", 0) == 0) fs::remove(e.path());
  }
}

// A data directory that may be written but not listed still carries the lock: a second copy
// is refused there too.
TEST_F(Persistence, ASecondCopyIsRefusedOnADirectoryThatCannotBeListed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run both copies as another user";
  WriteGame();
  for (auto& e : fs::directory_iterator(dataDir)) fs::permissions(e.path(), fs::perms::all);
  fs::permissions(dataDir, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write | fs::perms::group_exec |
                               fs::perms::others_write | fs::perms::others_exec);
  int locked[2], done[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t first = fork();
  if (first == 0) {  // the first copy, as the same unprivileged user
    AsUnprivileged();
    std::string error;
    char c = engine::Files::LockDataDirectory(dataDir, error) == engine::Files::LockResult::Locked ? 'y' : 'n';
    if (write(locked[1], &c, 1) != 1 || read(done[0], &c, 1) < 0) _exit(2);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(locked[0], &answer, 1), 1);
  AppResult r = Run(kToLobby, AsUnprivileged);
  char bye = 'x';
  EXPECT_EQ(write(done[1], &bye, 1), 1);
  waitpid(first, nullptr, 0);
  for (int fd : {locked[0], locked[1], done[0], done[1]}) close(fd);
  ASSERT_EQ(answer, 'y') << "the first copy could not lock the directory";
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.Errors(), std::vector<std::string>{"the game is already running on " + dataDir});
}

// Leftovers and hostile values from outside: stale temporary files, an oversized stored
// army, a script with a byte-order mark.
TEST_F(Persistence, LeftoversAndHostileValuesAreHandled) {
  WriteGame();
  WriteBytes(File("SaveData.dat.tmp-4242-7"), {1, 2, 3});
  WriteBytes(File("SaveData.dat.tmp-keep"), {4});  // not a name the game makes
  {
    engine::PrefsStore s;
    s.Open(dataDir);
    s.SetString("0_0_0", "FighterLVL1_0");
    s.Close();
    // An army far beyond what the store hands out, written past the game's own limit.
    sqlite3* db = nullptr;
    sqlite3_open(File("prefs.sqlite3").c_str(), &db);
    sqlite3_exec(db, "UPDATE prefs SET value = printf('%.*c', 3000000, 'F') WHERE key = '0_0_0'", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string bom = "\xEF\xBB\xBF";
  AppResult r = Run(bom + kToLobby + kFight + "dump save\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(fs::exists(File("SaveData.dat.tmp-4242-7")));
  EXPECT_TRUE(fs::exists(File("SaveData.dat.tmp-keep")));
  for (const std::string& line : r.lines) EXPECT_LT(line.size(), 4096u) << line.substr(0, 200);
  EXPECT_TRUE(AnyLogStartsWith(r, "PlayerPrefs: the value of \"0_0_0\" is longer than 65536 bytes"));
  EXPECT_GT(SavedMoney(r), 777);
}

TEST_F(Persistence, SaveDumpShowsNoRawBytesOfABadFile) {
  const std::string bad = File("bad\x1b[31m\x07.dat");
  WriteBytes(bad, {0x00, 0x01, 0x1b, '[', '2', 'J'});
  AppResult r = RunWith({"save", "dump", bad}, scratch.Path(), nullptr);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\\x1B[31m\\x07.dat"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

}  // namespace
