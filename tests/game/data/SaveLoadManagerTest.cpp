// The save loader: first start, load, save gating, damaged files, failed writes, crashes.
#include "game/data/SaveLoadManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/GameRuntime.h"
#include "engine/platform/Log.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/data/SaveWriter.h"
#include "tests/game/data/SaveTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;
using savetest::DataDir;
using savetest::Listener;
using savetest::ReadBytes;
using savetest::WriteBytes;

constexpr float kFrame = 1.0f / 60.0f;

std::string Json(const game::SaveData& d) { return SaveDataToJson(d); }

// A save as the app makes it, then the wait the app makes before it quits.
void Save() {
  SaveLoadManager::SaveData();
  SaveLoadManager::FlushSaves();
}

class SaveLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveLoadManager::gatherState = nullptr;
    // Outcomes of saves an earlier test in this process left behind are not this test's.
    SaveWriter::Flush();
    SaveWriter::TakeOutcomes();
  }
  void TearDown() override {
    // Leave the loader as a fresh start finds it, with saving on, whatever the test turned
    // off: the tests that follow in this process save without a loader of their own.
    SaveLoadManager::gatherState = nullptr;
    engine::Files::InjectFaultForTesting(engine::Files::Fault::Read, 0);
    for (const std::string& name : dir.EntriesStartingWith("SaveData")) std::filesystem::remove_all(dir.File(name));
    StartScene();
    EXPECT_EQ(SaveLoadManager::SavingOffReason(), "");
    world.reset();
  }

  // A game scene in miniature: optionally the balance holder, a listener, the loader last;
  // one frame starts them all.
  Listener* StartScene(bool withHolder = true) {
    world.reset();
    world = std::make_unique<engine::World>(game.runtime);
    if (withHolder) holder = world->CreateGameObject("DebugBalanceLoaded")->AddComponent<DebugBalanceLoaded>();
    Listener* l = world->CreateGameObject("Listener")->AddComponent<Listener>();
    loader = world->CreateGameObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
    world->Step(kFrame);
    return l;
  }

  mftest::GameRuntime game;  // the game's: the data directory and the store outlive its worlds
  DataDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
  DebugBalanceLoaded* holder = nullptr;
  SaveLoadManager* loader = nullptr;
};

TEST_F(SaveLoad, FirstStartHandsOutTheFreshRecordAndWritesNothing) {
  Listener* l = StartScene();
  ASSERT_EQ(l->records.size(), 1u);
  EXPECT_EQ(Json(l->records[0]),
            R"({"moneyCount":50,"currentLevel":0,"levelLoop":0,"currentChapter":0,"currentGlobalLevel":0,)"
            R"("currentPlayerLevel":1,"currentPlayerExperience":100,"allEntity":[{"entityType":0,"entityLevel":1,)"
            R"("indexInMergeGrid":0},{"entityType":1,"entityLevel":1,"indexInMergeGrid":1}],"activeSkills":[],)"
            R"("passiveSkills":[]})");
  EXPECT_TRUE(log.Contains("Empty save data. Creating New"));
  EXPECT_EQ(PlayerPrefs::GetInt("vibration", -7), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("sound", -7), 1);

  SaveLoadManager::SaveData();  // no "first_tutorial" yet: nothing is written or logged
  EXPECT_FALSE(std::filesystem::exists(dir.SaveFile()));
  EXPECT_FALSE(log.Contains("Game data saved!"));
  EXPECT_TRUE(dir.EntriesStartingWith("SaveData").empty());
}

TEST_F(SaveLoad, StoredSettingsAreKept) {
  PlayerPrefs::SetInt("sound", 0);
  PlayerPrefs::SetInt("vibration", 0);
  StartScene();
  EXPECT_EQ(PlayerPrefs::GetInt("sound", -7), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("vibration", -7), 0);
}

TEST_F(SaveLoad, StartMoneyComesFromTheBalanceTableRoundedAndSaturated) {
  struct Case {
    float value;
    int32_t expected;
  };
  const Case cases[] = {{50, 50},
                        {50.5f, 50},
                        {51.5f, 52},
                        {-3.5f, -4},
                        {3e10f, std::numeric_limits<int32_t>::max()},
                        {-3e10f, std::numeric_limits<int32_t>::min()}};
  for (const Case& c : cases) {
    world.reset();
    world = std::make_unique<engine::World>(game.runtime);
    holder = world->CreateGameObject("DebugBalanceLoaded")->AddComponent<DebugBalanceLoaded>();
    world->Step(kFrame);
    BalanceTable t;
    t.Add("START GAME MONEY", c.value);
    holder->data = t;
    Listener* l = world->CreateGameObject("Listener")->AddComponent<Listener>();
    world->CreateGameObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
    world->Step(kFrame);
    ASSERT_EQ(l->records.size(), 1u);
    EXPECT_EQ(l->records[0].moneyCount, c.expected) << c.value;
  }
  // No holder, or a table without the key: 50.
  Listener* l = StartScene(false);
  EXPECT_EQ(l->records.at(0).moneyCount, 50);
}

TEST_F(SaveLoad, SavesTheLiveStateOnceTheTutorialIsDone) {
  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  game::SaveData live = savetest::Record(1234, {{EntityType::Archer, 4, 3}, {EntityType::Fighter, 9, 7}},
                                         {{SkillType::Active_RPG, SkillActiveType::Active, 2}},
                                         {{SkillType::Passive_Armor, SkillActiveType::Passive, 1}});
  live.currentLevel = 3;
  live.currentChapter = 1;
  live.currentGlobalLevel = 13;
  live.levelLoop = 1;
  live.currentPlayerLevel = 4;
  live.currentPlayerExperience = 900;
  SaveLoadManager::gatherState = [&](game::SaveData& d) { d = live; };
  Save();
  EXPECT_TRUE(log.Contains("Game data saved!"));

  game::SaveData onDisk;
  std::string error;
  ASSERT_TRUE(DecodeSaveData(ReadBytes(dir.SaveFile()), onDisk, error)) << error;
  EXPECT_EQ(Json(onDisk), Json(live));
  EXPECT_EQ(dir.EntriesStartingWith("SaveData"), (std::vector<std::string>{"SaveData.dat", "SaveData.dat.sum"}))
      << "no temporary left";

  // The next start loads it and hands each listener its own copy.
  world.reset();
  log.Clear();
  Listener* l = StartScene();
  EXPECT_TRUE(log.Contains("Game data loaded!"));
  ASSERT_EQ(l->records.size(), 1u);
  EXPECT_EQ(Json(l->records[0]), Json(live));
}

// Without the gameplay's hook the loader writes back what it loaded; empty skill lists
// stay empty arrays both ways.
TEST_F(SaveLoad, WithoutAHookTheLoadedRecordIsWritten) {
  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  Save();
  game::SaveData onDisk;
  std::string error;
  ASSERT_TRUE(DecodeSaveData(ReadBytes(dir.SaveFile()), onDisk, error)) << error;
  EXPECT_EQ(Json(onDisk), Json(SaveLoadManager::FreshRecord(50)));
  ASSERT_TRUE(onDisk.activeSkills.has_value());
  EXPECT_TRUE(onDisk.activeSkills->empty());
}

// A file written by another tool may hold null arrays or null items; listeners get clean,
// present arrays.
TEST_F(SaveLoad, NullArraysAndItemsReachListenersAsEmptyAndDropped) {
  game::SaveData d = savetest::Record(7, {{EntityType::Fighter, 2, 5}});
  d.allEntity->insert(d.allEntity->begin(), std::nullopt);
  d.activeSkills.reset();
  WriteBytes(dir.SaveFile(), EncodeSaveData(d));
  Listener* l = StartScene();
  ASSERT_EQ(l->records.size(), 1u);
  const game::SaveData& got = l->records[0];
  ASSERT_TRUE(got.allEntity && got.activeSkills && got.passiveSkills);
  ASSERT_EQ(got.allEntity->size(), 1u);
  EXPECT_EQ(got.allEntity->at(0)->indexInMergeGrid, 5);
  EXPECT_TRUE(got.activeSkills->empty());
}

TEST_F(SaveLoad, ListenersAreCalledInRegistrationOrderWithTheirOwnCopy) {
  world.reset();
  world = std::make_unique<engine::World>(game.runtime);
  std::vector<std::string> order;
  auto* a = world->CreateGameObject("A")->AddComponent<engine::Component>();
  auto* b = world->CreateGameObject("B")->AddComponent<engine::Component>();
  SaveLoadManager::onLoaded.Add(a, [&](game::SaveData d) {
    order.push_back("A");
    d.moneyCount = -1;  // changes only A's copy
    d.allEntity->clear();
  });
  SaveLoadManager::onLoaded.Add(b, [&](game::SaveData d) {
    order.push_back("B");
    EXPECT_EQ(d.moneyCount, 50);
    EXPECT_EQ(d.allEntity->size(), 2u);
  });
  loader = world->CreateGameObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
  world->Step(kFrame);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(loader->saveData.moneyCount, 50);
}

// Every kind of damage: the start goes on with the fresh record, the bad file is kept
// byte for byte under a new name, and the log says where and why.
TEST_F(SaveLoad, AnUnreadableFileIsMovedAsideAndAFreshGameStarts) {
  PlayerPrefs::SetInt("first_tutorial", -1);
  const std::vector<uint8_t> good = EncodeSaveData(savetest::Record(999, {{EntityType::Archer, 3, 2}}));
  std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
  damaged.push_back({"empty", {}});
  damaged.push_back({"garbage", std::vector<uint8_t>(300, 0xA5)});
  damaged.push_back({"text", {'h', 'e', 'l', 'l', 'o'}});
  for (size_t cut : {size_t{1}, size_t{17}, good.size() / 2, good.size() - 1})
    damaged.push_back({"truncated to " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut)});
  std::mt19937 rng(12345);
  for (int i = 0; i < 24; ++i) {
    std::vector<uint8_t> flipped = good;
    size_t at = rng() % flipped.size();
    flipped[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
    damaged.push_back({"bit flip at " + std::to_string(at), flipped});
  }

  for (auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    for (const std::string& name : dir.EntriesStartingWith("SaveData")) std::filesystem::remove(dir.File(name));
    WriteBytes(dir.SaveFile(), bytes);
    log.Clear();
    Listener* l = StartScene();
    ASSERT_EQ(l->records.size(), 1u);
    game::SaveData check;
    std::string error;
    if (DecodeSaveData(bytes, check, error)) {
      // A flip inside a value field leaves a well-formed save: it loads.
      EXPECT_TRUE(log.Contains("Game data loaded!"));
      continue;
    }
    EXPECT_EQ(Json(l->records[0]), Json(SaveLoadManager::FreshRecord(50)));
    EXPECT_TRUE(log.Contains("Empty save data. Creating New"));
    std::vector<std::string> aside = dir.EntriesStartingWith("SaveData.dat.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(dir.File(aside[0])), bytes);
    EXPECT_FALSE(std::filesystem::exists(dir.SaveFile()));
    bool explained = false;
    for (const std::string& line : log.Lines())
      explained |= line.find("could not be read") != std::string::npos && line.find(dir.File(aside[0])) != std::string::npos &&
                   line.find(error) != std::string::npos;
    EXPECT_TRUE(explained) << "the log names the new place and the reason";

    // The next save does not touch the kept file.
    Save();
    EXPECT_EQ(ReadBytes(dir.File(aside[0])), bytes);
    EXPECT_TRUE(std::filesystem::exists(dir.SaveFile()));
  }
}

TEST_F(SaveLoad, ADirectoryInThePlaceOfTheFileIsMovedAsideToo) {
  std::filesystem::create_directory(dir.SaveFile());
  Listener* l = StartScene();
  ASSERT_EQ(l->records.size(), 1u);
  EXPECT_TRUE(log.Contains("Empty save data. Creating New"));
  EXPECT_EQ(dir.EntriesStartingWith("SaveData.dat.unreadable-").size(), 1u);
}

TEST_F(SaveLoad, AFailedWriteIsLoggedAndKeepsTheOldFile) {
  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  SaveLoadManager::gatherState = [](game::SaveData& d) { d.moneyCount = 1; };
  Save();
  const std::vector<uint8_t> old = ReadBytes(dir.SaveFile());
  ASSERT_FALSE(old.empty());

  // A file size limit below the record's size makes the write fail half way.
  SaveLoadManager::gatherState = [](game::SaveData& d) {
    d.moneyCount = 2;
    d.allEntity->assign(15, EntityData{EntityType::Fighter, 10, 14});
  };
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  log.Clear();
  Save();
  setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(log.Contains("Game data saved!"));
  bool logged = false;
  for (const std::string& line : log.Lines()) logged |= line.rfind("Game data could not be saved: ", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_EQ(ReadBytes(dir.SaveFile()), old);
  EXPECT_EQ(dir.EntriesStartingWith("SaveData"), (std::vector<std::string>{"SaveData.dat", "SaveData.dat.sum"}));

  // Once writing works again, so does saving.
  log.Clear();
  Save();
  EXPECT_TRUE(log.Contains("Game data saved!"));
}

// A power loss keeps only what was synced. Wherever it strikes, the newest save that reached
// the disk durably is named by the checksum list beside it, so it loads (never moved aside
// for the backup of the session's start): at every durable write of two saves (each writes
// its list, then its file), with the writer's thread and without; after a save whose file
// could not be written (the list already names the next record); after a save whose list
// could not be written (the list is removed and the file loads unchecked).
TEST_F(SaveLoad, APowerLossNeverLeavesTheNewestDurableSaveUnlisted) {
  enum class Fault { None, SaveFile, List };
  struct Case {
    bool threaded;
    Fault fault;
    int durableWrites;      // the power goes after this many (-1: after both saves)
    int32_t expectedMoney;  // what the next start loads
  };
  std::vector<Case> cases = {
      {true, Fault::SaveFile, -1, 200},
      {true, Fault::List, -1, 300},
  };
  for (bool threaded : {true, false})
    for (int n = 0; n <= 4; ++n) cases.push_back({threaded, Fault::None, n, n >= 4 ? 300 : n >= 2 ? 200 : 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "threaded " << c.threaded << ", fault " << static_cast<int>(c.fault)
                                    << ", power lost after " << c.durableWrites << " durable writes");
    for (const std::string& name : dir.EntriesStartingWith("SaveData")) std::filesystem::remove_all(dir.File(name));
    StartScene();
    PlayerPrefs::SetInt("first_tutorial", -1);
    int32_t money = 100;
    SaveLoadManager::gatherState = [&](game::SaveData& d) { d.moneyCount = money; };
    Save();
    // A new session: the file loads and becomes the backup; what follows is its progress.
    Listener* l = StartScene();
    ASSERT_EQ(l->records.at(0).moneyCount, 100);
    SaveWriter::SetThreaded(c.threaded);
    engine::Files::TrackDurabilityForTesting(c.durableWrites);
    money = 200;
    Save();
    money = 300;
    const std::string faulty = c.fault == Fault::SaveFile ? dir.SaveFile() : dir.SaveFile() + ".sum";
    if (c.fault != Fault::None) engine::Files::InjectFaultForTesting(engine::Files::Fault::Write, EIO, faulty);
    Save();
    engine::Files::InjectFaultForTesting(engine::Files::Fault::Write, 0);
    SaveWriter::SetThreaded(true);
    engine::Files::LosePowerForTesting();

    log.Clear();
    l = StartScene();
    ASSERT_EQ(l->records.size(), 1u);
    EXPECT_EQ(l->records[0].moneyCount, c.expectedMoney);
    EXPECT_TRUE(log.Contains("Game data loaded!"));
    EXPECT_FALSE(log.Contains("could not be read")) << "the newest durable save was refused";
  }
}

// A process killed at any moment while it saves (the writer thread busy, a flush under way,
// a temporary file half written) leaves a save that the next start loads whole, never older
// than the last save the process waited for; the next start removes the temporary files the
// kills left. MF_SAVE_KILL_ROUNDS sets the number of kills (the suite runs 150; a release
// check runs 1000: MF_SAVE_KILL_ROUNDS=1000 build/default/tests/test_game
// --gtest_filter='*Killing*').
TEST_F(SaveLoad, KillingTheProcessWhileItSavesNeverLeavesATornFile) {
  PlayerPrefs::SetInt("first_tutorial", -1);
  PlayerPrefs::Close();  // the child opens its own connection
  int rounds = 150;
  if (const char* env = std::getenv("MF_SAVE_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
  std::mt19937 rng(20240601);
  int64_t lastSeen = -1;
  int leftovers = 0;
  for (int round = 0; round < rounds; ++round) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(report[0]);
      engine::Log::AddSink([](std::string_view) {});
      engine::PlayerPrefs::Open(dir.path());
      engine::World w(game.runtime);
      w.CreateGameObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
      w.Step(kFrame);
      // Every record is self-checking: the number of units follows from the coins.
      int32_t n = static_cast<int32_t>(round) * 1000000;
      SaveLoadManager::gatherState = [&n](game::SaveData& d) {
        d.moneyCount = n;
        d.allEntity->assign(static_cast<size_t>(n % 16), EntityData{EntityType::Archer, 1 + n % 10, n % 15});
        d.currentPlayerExperience = -n;
      };
      for (;; ++n) {
        SaveLoadManager::SaveData();
        // Now and then the app waits for the writer (focus lost, restart): tell the parent
        // which record is then certainly on disk.
        if (n % 7 == 0) {
          SaveLoadManager::FlushSaves();
          (void)!write(report[1], &n, sizeof n);
        }
      }
    }
    close(report[1]);
    int32_t flushed = -1;
    ASSERT_EQ(read(report[0], &flushed, sizeof flushed), static_cast<ssize_t>(sizeof flushed)) << "the child never saved";
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (int32_t v = 0; read(report[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) flushed = v;
    close(report[0]);
    const int tempsBefore = static_cast<int>(dir.EntriesStartingWith("SaveData.dat.tmp-").size());
    leftovers += tempsBefore;

    PlayerPrefs::Open(dir.path());
    log.Clear();
    Listener* l = StartScene(false);
    PlayerPrefs::Close();
    ASSERT_TRUE(log.Contains("Game data loaded!")) << "round " << round;
    ASSERT_EQ(l->records.size(), 1u);
    const game::SaveData& got = l->records[0];
    ASSERT_GE(got.moneyCount, flushed) << "round " << round << ": older than the last flush";
    EXPECT_EQ(got.allEntity->size(), static_cast<size_t>(got.moneyCount % 16));
    EXPECT_EQ(got.currentPlayerExperience, -got.moneyCount);
    EXPECT_GT(got.moneyCount, lastSeen);
    lastSeen = got.moneyCount;
    EXPECT_TRUE(dir.EntriesStartingWith("SaveData.dat.unreadable").empty());
    ASSERT_TRUE(dir.EntriesStartingWith("SaveData.dat.tmp-").empty()) << "round " << round << ": leftovers after a start";
    world.reset();
  }
  std::printf("[ kills ] %d kills, 0 lost, %d temporary files left by kills, all removed at the next start\n", rounds, leftovers);
  PlayerPrefs::Open(dir.path());
}

// A save that cannot be read at this moment (an I/O error) is not a damaged one: it stays in
// place, nothing saves over it, and the player is told; the backup of the last start keeps
// the game going meanwhile.
TEST_F(SaveLoad, ASaveThatCannotBeReadNowStaysAndSavingIsOff) {
  PlayerPrefs::SetInt("first_tutorial", -1);
  const std::vector<uint8_t> good = EncodeSaveData(savetest::Record(4321, {{EntityType::Archer, 5, 4}}));
  for (bool withBackup : {false, true}) {
    SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
    for (const std::string& name : dir.EntriesStartingWith("SaveData")) std::filesystem::remove(dir.File(name));
    PlayerPrefs::Open(dir.path());  // a new session: the last one kept its preferences in memory
    WriteBytes(dir.SaveFile(), good);
    if (withBackup) StartScene();  // a start that loads the file keeps it as the backup
    ASSERT_EQ(std::filesystem::exists(SaveLoadManager::BackupPath()), withBackup);
    SaveLoadManager::TakeNotices();
    log.Clear();
    engine::Files::InjectFaultForTesting(engine::Files::Fault::Read, EIO, dir.SaveFile());
    Listener* l = StartScene();
    engine::Files::InjectFaultForTesting(engine::Files::Fault::Read, 0);
    ASSERT_EQ(l->records.size(), 1u);
    EXPECT_EQ(l->records[0].moneyCount, withBackup ? 4321 : 50);
    EXPECT_EQ(SaveLoadManager::TakeNotices(),
              std::vector<std::string>{"The save file can't be read right now: this session's progress won't be saved, and "
                                       "the file is kept as it is"});
    Save();
    EXPECT_FALSE(log.Contains("Game data saved!"));
    EXPECT_EQ(ReadBytes(dir.SaveFile()), good);
    for (int i = 0; i < 24; ++i) Save();
    EXPECT_EQ(SaveLoadManager::TakeNotices().size(), 1u) << "reminded while saves keep being dropped";
    // The throwaway session's preferences stay in memory: a purchase there must not raise the
    // price of the real game's next unit.
    EXPECT_TRUE(PlayerPrefs::InMemory());
    PlayerPrefs::SetInt("FighterBuyCount", 4);
    PlayerPrefs::Open(dir.path());
    EXPECT_FALSE(PlayerPrefs::HasKey("FighterBuyCount"));
    EXPECT_TRUE(dir.EntriesStartingWith("SaveData.dat.unreadable").empty());
  }
}

// A file that is read but is not a save is moved aside and the backup generation loads.
TEST_F(SaveLoad, ADamagedSaveFallsBackToTheBackup) {
  PlayerPrefs::SetInt("first_tutorial", -1);
  WriteBytes(dir.SaveFile(), EncodeSaveData(savetest::Record(4321, {{EntityType::Archer, 5, 4}})));
  StartScene();
  WriteBytes(dir.SaveFile(), {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
  log.Clear();
  Listener* l = StartScene();
  ASSERT_EQ(l->records.size(), 1u);
  EXPECT_EQ(l->records[0].moneyCount, 4321);
  EXPECT_TRUE(log.Contains("Game data loaded!"));
  ASSERT_EQ(dir.EntriesStartingWith("SaveData.dat.unreadable-").size(), 1u);
  bool said = false;
  for (const std::string& line : log.Lines())
    said |= line.find("and loaded the backup " + SaveLoadManager::BackupPath()) != std::string::npos;
  EXPECT_TRUE(said);
}

// Saves asked for faster than the disk takes them: the newest wins, and every save still
// reports its outcome once.
TEST_F(SaveLoad, SupersededSavesAreSkippedButEachIsReported) {
  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  int32_t n = 0;
  SaveLoadManager::gatherState = [&n](game::SaveData& d) { d.moneyCount = n; };
  log.Clear();
  for (n = 1; n <= 200; ++n) SaveLoadManager::SaveData();
  SaveLoadManager::FlushSaves();
  EXPECT_EQ(log.Count("Game data saved!"), 200);
  game::SaveData onDisk;
  std::string error;
  ASSERT_TRUE(DecodeSaveData(ReadBytes(dir.SaveFile()), onDisk, error)) << error;
  EXPECT_EQ(onDisk.moneyCount, 200);
}

// A full disk: each refused save is logged, the player is told once, and told again when
// saving works again.
TEST_F(SaveLoad, ThePlayerHearsWhenSavingFailsAndWhenItWorksAgain) {
  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  Save();
  const std::vector<uint8_t> old = ReadBytes(dir.SaveFile());
  SaveLoadManager::TakeNotices();
  log.Clear();
  engine::Files::InjectFaultForTesting(engine::Files::Fault::Write, ENOSPC);
  SaveLoadManager::gatherState = [](game::SaveData& d) { d.moneyCount = 99; };
  Save();
  Save();
  engine::Files::InjectFaultForTesting(engine::Files::Fault::Write, 0);
  int refused = 0;
  for (const std::string& line : log.Lines())
    refused += line.rfind("Game data could not be saved: ", 0) == 0 && line.find("No space left on device") != std::string::npos;
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(ReadBytes(dir.SaveFile()), old);
  EXPECT_EQ(SaveLoadManager::TakeNotices(),
            std::vector<std::string>{"The disk is full: progress can't be saved until space is freed"});
  Save();
  EXPECT_EQ(SaveLoadManager::TakeNotices(), std::vector<std::string>{"Progress is being saved again"});
  EXPECT_TRUE(log.Contains("Game data saved!"));
  // A later failure after a success is told again, and a long run of failures is reminded.
  engine::Files::InjectFaultForTesting(engine::Files::Fault::Write, ENOSPC);
  Save();
  EXPECT_EQ(SaveLoadManager::TakeNotices(),
            std::vector<std::string>{"The disk is full: progress can't be saved until space is freed"});
  for (int i = 0; i < 30; ++i) Save();
  engine::Files::InjectFaultForTesting(engine::Files::Fault::Write, 0);
  EXPECT_EQ(SaveLoadManager::TakeNotices().size(), 1u);
}

// The app quits right after a kill's save: the wait at quit puts it on disk.
TEST_F(SaveLoad, ASaveJustBeforeQuittingIsOnDiskAtTheNextStart) {
  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  SaveLoadManager::gatherState = [](game::SaveData& d) { d.moneyCount = 8080; };
  log.Clear();
  SaveLoadManager::SaveData();
  world->SetApplicationFocus(false);  // what the app gets as it goes to the background
  EXPECT_TRUE(log.Contains("Game data saved!")) << "written and reported before focus is gone";
  SaveLoadManager::gatherState = nullptr;
  Listener* l = StartScene();
  EXPECT_EQ(l->records.at(0).moneyCount, 8080);
}

// The platform's own serializer reads what a save writes as the same record.
TEST_F(SaveLoad, ThePeerDecodesASaveToTheLiveState) {
  if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "mcs and mono are not on PATH (Debian package mono-mcs)";
  const std::string peerDir = dir.path() + "/peer";
  const std::string build = "bash '" + std::string(MF_SOURCE_DIR) + "/tools/nrbf-peer/build.sh' '" + peerDir +
                            "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << "tools/nrbf-peer/build.sh failed";

  StartScene();
  PlayerPrefs::SetInt("first_tutorial", -1);
  const game::SaveData live = savetest::Record(
      321, {{EntityType::Fighter, 1, 3}, {EntityType::Archer, 10, 7}},
      {{SkillType::Active_Heal, SkillActiveType::Active, 5}, {SkillType::Active_meteor, SkillActiveType::Active, 1}}, {});
  SaveLoadManager::gatherState = [&](game::SaveData& d) { d = live; };
  Save();

  const std::string cmd = "mono '" + peerDir + "/MergeFight.exe' decode '" + dir.SaveFile() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  EXPECT_EQ(out, Json(live));
}

}  // namespace
}  // namespace game
