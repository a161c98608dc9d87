// Another program holds the preference store's lock for a while during play: the game keeps
// the preferences in memory, tells the player, and puts everything back on disk once the
// lock is gone (the lock can only be timed from inside the process, so this runs the loader
// in a world of its own rather than through the binary).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/support/GameRuntime.h"
#include "engine/platform/Log.h"
#include "game/data/SaveLoadManager.h"
#include "tests/game/data/SaveTestSupport.h"

namespace game {
namespace {

using engine::PlayerPrefs;

TEST(PrefsLock, PreferencesGetBackToDiskWhenTheLockIsGoneAndThePlayerIsTold) {
  mftest::GameRuntime game;  // the game's: its data directory and store outlive the world
  savetest::DataDir dir;
  engine::LogCapture log;
  PlayerPrefs::SetInt("first_tutorial", -1);
  PlayerPrefs::SetInt("FighterBuyCount", 1);
  auto world = std::make_unique<engine::World>(game.runtime);
  world->CreateGameObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
  world->Step(1.0f / 60);
  SaveLoadManager::TakeNotices();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("prefs.sqlite3").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (int bought = 2; bought <= 9; ++bought) {
    PlayerPrefs::SetInt("FighterBuyCount", bought);
    world->Step(1.0f / 60);
  }
  PlayerPrefs::SetInt("HaveCard_FighterLVL5", 1);
  for (int i = 0; i < 120; ++i) world->Step(1.0f / 60);  // retried meanwhile: still locked
  EXPECT_TRUE(PlayerPrefs::Store().WaitingForDisk());
  EXPECT_EQ(SaveLoadManager::TakeNotices(),
            std::vector<std::string>{"Another program is using the game's files: progress is kept and saved once they are free"});
  EXPECT_EQ(SaveLoadManager::SavingOffReason(), "") << "the save file itself is still written";

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  for (int i = 0; i < 61; ++i) world->Step(1.0f / 60);
  EXPECT_FALSE(PlayerPrefs::InMemory());
  EXPECT_EQ(SaveLoadManager::TakeNotices(), std::vector<std::string>{"Progress is being saved again"});
  world.reset();

  engine::PrefsStore onDisk;
  ASSERT_TRUE(onDisk.OpenFile(dir.File("prefs.sqlite3")));
  EXPECT_EQ(onDisk.GetInt("FighterBuyCount"), 9);
  EXPECT_EQ(onDisk.GetInt("HaveCard_FighterLVL5"), 1);
}

}  // namespace
}  // namespace game
