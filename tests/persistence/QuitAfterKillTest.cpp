// The app closed in the frame right after a kill reward (the window's host: nothing waits
// for the save writer between frames) still has that reward in the save of the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PrefsStore.h"
#include "game/core/GameController.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/data/SaveWriter.h"
#include "tests/support/TempDir.h"

namespace {

TEST(QuitAfterAKill, TheRewardIsInTheSaveOfTheNextStart) {
  mftest::TempDir dir;
  {
    engine::PrefsStore s;
    ASSERT_TRUE(s.Open(dir.Path()));
    s.SetInt("first_tutorial", -1);
  }
  game::SaveData d = game::SaveLoadManager::FreshRecord(777);
  d.allEntity->assign({game::EntityData{game::EntityType::Fighter, 6, 0}, game::EntityData{game::EntityType::Fighter, 6, 1}});
  std::string error;
  ASSERT_TRUE(engine::Files::WriteAtomic(dir / "SaveData.dat", game::EncodeSaveData(d), error)) << error;

  app::RegisterStandInAdManager();
  app::GameHost host({dir.Path(), 1, false, /*waitForSaves=*/false});
  ASSERT_TRUE(host.Start(error)) << error;
  app::ScenarioRunner runner(host, [](const std::string&) {});
  ASSERT_TRUE(runner.Load("until scene=GameScene 30\nuntil state=Lobby 30\nframes 5\npress StartFightButton\nframes 2\n", error));
  ASSERT_EQ(runner.RunToEnd(), app::ScenarioRunner::Status::Finished);
  game::GameController* gc = game::GameController::Instante();
  ASSERT_NE(gc, nullptr);
  const int32_t before = gc->moneyCount;
  // The disk is slow: nothing is written until the app waits for it.
  game::SaveWriter::HoldForTesting(true);
  for (int i = 0; i < 60 * 60 && gc->moneyCount == before; ++i) host.StepFrame();
  const int32_t rewarded = gc->moneyCount;
  ASSERT_GT(rewarded, before) << "no kill within a minute";
  host.Stop();
  game::SaveWriter::HoldForTesting(false);

  std::vector<uint8_t> bytes;
  game::SaveData onDisk;
  ASSERT_TRUE(engine::Files::ReadAll(dir / "SaveData.dat", bytes, error)) << error;
  ASSERT_TRUE(game::DecodeSaveData(bytes, onDisk, error)) << error;
  EXPECT_EQ(onDisk.moneyCount, rewarded);
}

}  // namespace
