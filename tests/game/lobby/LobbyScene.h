#pragma once
// The real game scene for the economy tests: past the tutorial, with an empty board and no
// coins, a fake ad manager behind a private bridge registry, and a count of the saves the
// game makes (each save's gathering of the live state).
#include <memory>
#include <string>

#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/ObjectPooling.h"
#include "game/data/SaveLoadManager.h"
#include "tests/support/FakeAds.h"
#include "tests/support/GameSceneFixture.h"

namespace lobbytest {

class LobbyScene : public mftest::GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    mftest::RegisterFakeAds(*_bridge.registry, fake);
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
  }
  void TearDown() override {
    game::SaveLoadManager::gatherState = nullptr;
    GameScene::TearDown();
  }

  // Builds the scene, empties the board and the purse, and starts counting saves.
  void Start() {
    Boot();
    grid()->ClearGrid();
    gc()->moneyCount = gc()->moneyCountVisible = 0;
    auto gather = game::SaveLoadManager::gatherState;
    game::SaveLoadManager::gatherState = [this, gather](game::SaveData& d) {
      ++saves;
      if (gather) gather(d);
    };
    Frames(1);
    saves = 0;
    fake->calls.clear();
  }

  // Puts a unit on a slot as the restored save would (no effect, no save).
  void Place(game::EntityType type, int level, int slot) { grid()->AddEntity(type, level, false, slot, false); }
  void FillBoard(int leaveFree = 0) {
    for (int i = 0; i < game::MergeGrid::kSlotCount - leaveFree; ++i)
      if (!grid()->EntityAt(i)) Place(game::EntityType::Archer, 3, i);
  }
  int UnitsOnBoard(game::EntityType type, int level) {
    int n = 0;
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      if (game::Entity* e = grid()->EntityAt(i); e && e->entityType == type && e->entityLevel == level) ++n;
    return n;
  }
  game::AdsControllerReward* reward() { return game::AdsControllerReward::Instante(); }
  game::ObjectPooling* pool() { return game::ObjectPooling::Instante(); }

  std::shared_ptr<mftest::FakeAds> fake = std::make_shared<mftest::FakeAds>();
  int saves = 0;

 private:
  mftest::BridgeScope _bridge;
};

}  // namespace lobbytest
