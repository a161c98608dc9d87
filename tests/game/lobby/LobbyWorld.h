/*
 * Builds a working lobby in code and gives a test direct pointers to its parts. The constructor of
 * LobbyWorld opens the preferences, registers the fake ad manager if asked and hooks the save
 * counter; then Build creates and wires the objects in one hold of the world. A test sets up the
 * board with Place or FillBoard and moves time on with Frames. The data path, the preference store
 * and the gathering hook are global, so two lobbies must not be alive at once, and the destructor
 * ends the world before it releases the hook and the store.
 */
#pragma once
// A small hand-built lobby (the game controller, a 15-slot board with a pool of level 1..10
// units, the HUD service with its two notices, the tutorial with its buttons and hands, the
// advertising services, and a fake ad manager behind a private bridge registry), kept for
// the JNI ad-bridge test; the game's own tests use the real scene (GameSceneFixture.h).
// The preference store lives in a fresh directory per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/bridge/Backend.h"
#include "engine/platform/bridge/Registry.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/ObjectPooling.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/merge/TutorialController.h"
#include "game/merge/TutorialMergeHand.h"
#include "game/progression/UIController.h"
#include "game/units/Entity.h"

#include "tests/support/FakeAds.h"
#include "tests/support/TempDir.h"

namespace lobbytest {

constexpr float kFrame = 1.0f / 60.0f;

using mftest::TempDir;

using mftest::BridgeScope;
using mftest::FakeAds;
using mftest::RegisterFakeAds;

// Type and level are captured by value because the pool runs the function later, after the
// arguments are gone. The same key names the prefab and the object it makes, and it is also the
// pool entry's name in Build.
inline engine::Prefab UnitPrefab(game::EntityType type, int level) {
  return engine::Prefab{game::UnitKey(type, level), [type, level](engine::World& w) {
                          engine::GameObject* go = w.CreateGameObject(game::UnitKey(type, level));
                          auto* e = go->AddComponent<game::Entity>();
                          e->entityType = type;
                          e->entityLevel = level;
                          return go;
                        }};
}

// The lobby, built in one held build like a scene. Prefs open on a fresh directory.
class LobbyWorld {
 public:
  // The order matters: the preferences are open and the manager's class is registered before Build
  // creates components that may use them. Without withFakeAds the `fake` object still exists, but
  // no manager can be created from it.
  explicit LobbyWorld(bool withFakeAds = true) : fake(std::make_shared<FakeAds>()) {
    engine::Files::SetPersistentDataPath(dir.Path());
    engine::PlayerPrefs::Open(dir.Path());
    if (withFakeAds) RegisterFakeAds(*bridge.registry, fake);
    // Takes the place of the game's own gathering: it counts the save and leaves the record as it
    // was handed in.
    game::SaveLoadManager::gatherState = [this](game::SaveData&) { ++saves; };
    Build();
  }
  // The world goes first, while the preferences are still open for components that use them as
  // they end. The hook is cleared because it holds `this`, which would dangle after the object is
  // gone.
  ~LobbyWorld() {
    world.reset();
    game::SaveLoadManager::gatherState = nullptr;
    engine::PlayerPrefs::Close();
  }
  // A copy would leave the hook counting into the first object and give two owners to the same
  // global state.
  LobbyWorld(const LobbyWorld&) = delete;
  LobbyWorld& operator=(const LobbyWorld&) = delete;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  // Puts a unit on a slot as the restored save would (no effect, no save).
  void Place(game::EntityType type, int level, int slot) { grid->AddEntity(type, level, false, slot, false); }
  // Leaves the last slots out: with leaveFree 2 it goes through slots 0 to 12 of the 15. Units
  // already on the board stay, including any in those last slots, so start from an empty board
  // when the number of free slots matters.
  void FillBoard(int leaveFree = 0) {
    for (int i = 0; i < game::MergeGrid::kSlotCount - leaveFree; ++i)
      if (!grid->EntityAt(i)) Place(game::EntityType::Archer, 3, i);
  }
  int UnitsOnBoard(game::EntityType type, int level) const {
    int n = 0;
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      if (game::Entity* e = grid->EntityAt(i); e && e->entityType == type && e->entityLevel == level) ++n;
    return n;
  }
  engine::Button* NewButton(const std::string& name) {
    auto* go = world->CreateGameObject(name);
    go->AddComponent<engine::RectTransform>();
    return go->AddComponent<engine::Button>();
  }

  // Members are destroyed in reverse order, so the directory and the bridge, declared before
  // `world`, outlive it.
  TempDir dir;
  BridgeScope bridge;
  std::shared_ptr<FakeAds> fake;
  int saves = 0;  // calls of the save's state gathering (writes after the tutorial)
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  // These pointers, down to the buttons, are set by Build and belong to the world; they are not
  // valid once it is reset.
  game::GameController* gc = nullptr;
  game::LevelController* lc = nullptr;
  game::MergeGrid* grid = nullptr;
  game::ObjectPooling* pool = nullptr;
  game::UIController* ui = nullptr;
  game::TutorialController* tutorial = nullptr;
  game::AdsControllerReward* reward = nullptr;
  engine::Camera* camera = nullptr;
  engine::Button* startFight = nullptr;
  engine::Button* collection = nullptr;
  engine::Button* settings = nullptr;
  engine::Button* buyFighter = nullptr;
  engine::Button* buyArcher = nullptr;

 private:
  void Build() {
    engine::World& w = *world;
    // Components are added first and get their references afterwards (the slots, the pool's
    // entries, the tutorial's buttons), so all the wiring has to be done before EndHold.
    w.BeginHold();
    engine::GameObject* camObject = w.CreateGameObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform().SetPosition({0, 15, -15});
    camObject->transform().LookAt({0, 0, 2});
    camera = camObject->AddComponent<engine::Camera>();

    gc = w.CreateGameObject("GameController")->AddComponent<game::GameController>();
    lc = w.CreateGameObject("LevelController")->AddComponent<game::LevelController>();

    engine::GameObject* slots = w.CreateGameObject("allGrids");
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      engine::GameObject* s = w.CreateGameObject("Slot" + std::to_string(i), slots);
      // Five slots to a row, two units apart, with the rows going towards negative z. Slot 7 has 7
      // % 5 = 2 and 7 / 5 = 1, which puts it at x = 0, z = -2; the integer division is what picks
      // the row.
      s->transform().localPosition = {static_cast<float>(i % 5) * 2 - 4, 0, static_cast<float>(i / 5) * -2};
      s->AddComponent<game::MergeSlot>();
    }
    grid = w.CreateGameObject("MergeGrid")->AddComponent<game::MergeGrid>();
    grid->allGrids = slots;

    pool = w.CreateGameObject("ObjectPooling")->AddComponent<game::ObjectPooling>();
    // One entry for each kind and level, 20 for levels 1 to 10, so that units of all levels can be
    // placed. The key has to come from UnitKey, as the prefab's does.
    for (game::EntityType type : {game::EntityType::Fighter, game::EntityType::Archer})
      for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level)
        pool->_objectToPool.push_back({game::UnitKey(type, level), UnitPrefab(type, level), 2, {}});
    // The placing effect needs an entry under this key; an empty object will do, since nothing
    // here looks at its visuals.
    pool->_objectToPool.push_back(
        {"CloudVFX", engine::Prefab{"CloudVFX", [](engine::World& ww) { return ww.CreateGameObject("CloudVFX"); }}, 1, {}});

    ui = w.CreateGameObject("UIController")->AddComponent<game::UIController>();
    ui->noAdInfo = w.CreateGameObject("NoAdInfo", nullptr, false);
    ui->noEmptyCellsInfo = w.CreateGameObject("NoEmptyCellsInfo", nullptr, false);

    startFight = NewButton("StartFightButton");
    collection = NewButton("CollectionButton");
    settings = NewButton("SettingsButton");
    buyFighter = NewButton("BuyFighterButton");
    buyArcher = NewButton("BuyArcherButton");
    tutorial = w.CreateGameObject("TutorialController")->AddComponent<game::TutorialController>();
    engine::GameObject* hand = w.CreateGameObject("MergeHand", nullptr, false);
    hand->AddComponent<engine::RectTransform>();
    tutorial->mergeHand = hand->AddComponent<game::TutorialMergeHand>();
    // Set by hand because no scene data fills it in here.
    tutorial->mergeHand->speed = 600;
    tutorial->_buyDragonHand = w.CreateGameObject("BuyHand", nullptr, false);
    tutorial->_startFightHand = w.CreateGameObject("StartFightHand", nullptr, false);
    tutorial->_startFightBtn = startFight;
    tutorial->_collectionBtn = collection;
    tutorial->_settingsBtn = settings;
    // The tutorial's names differ from the lobby's: its "monster" button is the archers' and its
    // "dragon" button the fighters'. Swapping the two would make it guide the player to the wrong
    // purchase.
    tutorial->_buyMonsterBtn = buyArcher;
    tutorial->_buyDragonBtn = buyFighter;
    tutorial->_BuyArcher = buyArcher->gameObject();

    // Not kept in a member, as its operations are static. It initialises the manager when it
    // starts, so the first frame adds an Init call to the fake's list.
    w.CreateGameObject("ADControlMerge")->AddComponent<game::ADControlMerge>();
    reward = w.CreateGameObject("AdsControllerReward")->AddComponent<game::AdsControllerReward>();
    w.EndHold();
  }
};

}  // namespace lobbytest
