#pragma once
// The real game scene for the collection and bonus-unit tests, past the tutorial, with an
// empty board, a fake ad manager behind a private bridge registry, and unit copies of fixed
// stats (damage = 10 x level + kind, health = 100 x level + kind) so that the numbers a card
// shows tell which unit they came from.
#include <string>

#include "content/assets/SpriteId.h"
#include "engine/anim/Animator.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/progression/BonusEntityReward.h"
#include "game/progression/BonusEntityRewardButton.h"
#include "game/progression/CardInfoPanel.h"
#include "game/progression/CollectionCard.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/FlyBonusEntity.h"
#include "game/progression/FlyCard.h"
#include "tests/support/FakeAds.h"
#include "tests/support/GameSceneFixture.h"

namespace collectiontest {

using engine::GameObject;
using game::EntityType;
namespace sprite = content::assets::sprite;

inline int ExpectedDamage(EntityType type, int level) { return 10 * level + static_cast<int>(type); }
inline int ExpectedHealth(EntityType type, int level) { return 100 * level + static_cast<int>(type); }

inline int Pref(const std::string& key) { return engine::PlayerPrefs::GetInt(key, -99); }

class CollectionScene : public mftest::GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    mftest::RegisterFakeAds(*_bridge.registry, fake);
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
  }

  // Builds the scene (after a test has set the preferences it starts from), empties the
  // board and gives the unit copies their fixed stats.
  void Start() {
    Boot();
    grid()->ClearGrid();
    for (EntityType type : {EntityType::Fighter, EntityType::Archer})
      for (int level = 1; level <= game::MAX_ENTITY_LEVEL; ++level)
        if (const game::ObjectToPool* entry = pool()->FindEntry(game::UnitKey(type, level)))
          for (GameObject* copy : entry->allObjects)
            if (auto* unit = copy->GetComponent<game::Entity>()) {
              unit->damage = ExpectedDamage(type, level);
              unit->health = ExpectedHealth(type, level);
            }
    cp = ui()->collectionPanel;
    info = cp->cardInfoPanel;
    offer = ui()->bonusEntityPanel;
    parked = game::BonusEntityReward::Instante();
    Frames(1);
  }

  // A merge's arrival of a unit on a slot (registers a new card).
  void MergeArrival(EntityType type, int level, int slot) { grid()->AddEntity(type, level, true, slot, false); }
  void FillBoard() {
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      if (!grid()->EntityAt(i)) grid()->AddEntity(EntityType::Archer, 3, false, i, false);
  }
  int UnitsOnBoard(EntityType type, int level) {
    int n = 0;
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      if (game::Entity* e = grid()->EntityAt(i); e && e->entityType == type && e->entityLevel == level) ++n;
    return n;
  }
  // The copies of a pool entry that are in use.
  int InUse(const std::string& entry) {
    int n = 0;
    if (const game::ObjectToPool* e = pool()->FindEntry(entry))
      for (GameObject* go : e->allObjects) n += go->activeInHierarchy();
    return n;
  }
  template <class T>
  T* Flying(const std::string& entry) {
    if (const game::ObjectToPool* e = pool()->FindEntry(entry))
      for (GameObject* go : e->allObjects)
        if (go->activeInHierarchy()) return go->GetComponent<T>();
    return nullptr;
  }
  bool BonusOpen() const { return offer->panel->activeInHierarchy(); }
  static bool Active(const GameObject* go) { return go && go->activeInHierarchy(); }

  game::ObjectPooling* pool() { return game::ObjectPooling::Instante(); }
  GameObject* LobbyPanel() { return world->FindIncludingInactive("LobbyPanel"); }
  GameObject* CollectionButton() { return world->FindIncludingInactive("CollectionButton"); }

  std::shared_ptr<mftest::FakeAds> fake = std::make_shared<mftest::FakeAds>();
  game::CollectionPanel* cp = nullptr;
  game::CardInfoPanel* info = nullptr;
  game::BonusEntityPanel* offer = nullptr;
  game::BonusEntityReward* parked = nullptr;

 private:
  mftest::BridgeScope _bridge;
};

}  // namespace collectiontest
