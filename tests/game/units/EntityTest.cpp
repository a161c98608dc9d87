/*
 * Checks the combat rules of single units and the numbers a pooled unit receives, in a small world
 * built by hand. The fixture puts together a unit from a switched-off navigation agent, a child
 * model with an animator and the Entity itself. The tests then call TakeDamage and Attack
 * directly, or step the world and read the animator. Preferences must be open before a unit dies,
 * because the vibration setting decides whether a death pulses, and they close only after the
 * world is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/core/ObjectPooling.h"
#include "game/data/DebugBalance.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/units/Entity.h"
#include "tests/support/TempDir.h"
#include "content/balance/Balance.h"

namespace {

using game::Entity;
using game::EntityType;

class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.Path()));
    engine::PlayerPrefs::SetInt("vibration", 1);
    // The animators of units made by Unit share this one controller.
    controller->defaultState = "Idle";
    controller->states = {engine::AnimState{"Idle", 1, true, 1, {}}, engine::AnimState{"Die", 1, false, 1, {}}};
  }
  void TearDown() override {
    // The world goes first, so its components are destroyed while the preference store is still
    // open.
    world.reset();
    engine::PlayerPrefs::Close();
  }

  // The numbers are set before Awake and ResetStats are called by hand, so currentHealth starts at
  // the health given here. The unit is on the player's side until a test sets isEnemy.
  Entity* Unit(EntityType type, int level, int health, int damage, engine::Vec3 at) {
    engine::GameObject* go = world->CreateGameObject(game::UnitKey(type, level));
    go->transform().SetPosition(at);
    // With the agent off, navigation does not move the unit, and distances stay as the test placed
    // them.
    go->AddComponent<engine::NavAgent>()->SetEnabled(false);
    engine::GameObject* model = world->CreateGameObject("Model", go);
    model->AddComponent<engine::Animator>()->controller = controller;
    auto* e = go->AddComponent<Entity>();
    e->entityType = type;
    e->entityLevel = level;
    e->health = health;
    e->damage = damage;
    // The range test depends on this value: 2 x 1.25 gives its limit of 2.5.
    e->stopDistance = 2;
    e->Awake();
    e->ResetStats();
    return e;
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::shared_ptr<engine::AnimatorController> controller = std::make_shared<engine::AnimatorController>();

 private:
  mftest::TempDir _dir;
};

TEST_F(EntityTest, DamageKillsAtZeroAndDeadUnitsIgnoreHits) {
  Entity* e = Unit(EntityType::Fighter, 1, 10, 3, {});
  e->isEnemy = true;
  // Starts as true to show that TakeDamage writes false itself when nothing dies.
  bool kill = true;
  e->TakeDamage(0, kill);
  EXPECT_FALSE(kill);
  EXPECT_EQ(e->currentHealth, 10);
  e->TakeDamage(10, kill);
  EXPECT_TRUE(kill);
  EXPECT_TRUE(e->isDeath);
  EXPECT_EQ(e->currentHealth, 0);
  // A hit on a dead unit reports no second kill and gives no second pulse, so the recorder still
  // holds one.
  e->TakeDamage(5, kill);
  EXPECT_FALSE(kill);
  // Deaths of both sides pulse for 50 ms at amplitude 2 while vibration is on.
  ASSERT_EQ(engine::Haptics::Recorder().pulses.size(), 1u);
  EXPECT_EQ(engine::Haptics::Recorder().pulses[0].milliseconds, 50);
  Entity* p = Unit(EntityType::Archer, 1, 5, 1, {});
  // More damage than health is an ordinary kill: 9 against 5. This unit is on the player's side,
  // which brings the pulses to two.
  p->TakeDamage(9, kill);
  EXPECT_EQ(engine::Haptics::Recorder().pulses.size(), 2u);
  // The setting counts at the time of the death: switched off here, the third death leaves the
  // count at two.
  engine::PlayerPrefs::SetInt("vibration", 0);
  Entity* q = Unit(EntityType::Archer, 1, 5, 1, {});
  q->TakeDamage(9, kill);
  EXPECT_EQ(engine::Haptics::Recorder().pulses.size(), 2u);
}

TEST_F(EntityTest, ProtectionShieldsOnlyPlayerUnits) {
  Entity* player = Unit(EntityType::Fighter, 1, 10, 3, {});
  Entity* enemy = Unit(EntityType::Fighter, 1, 10, 3, {});
  enemy->isEnemy = true;
  // Both sides carry the lock, but only the player's unit heeds it: it stays at 10 while the enemy
  // drops to 10 - 4 = 6.
  player->lockTakeDamage = enemy->lockTakeDamage = true;
  bool kill = false;
  player->TakeDamage(4, kill);
  enemy->TakeDamage(4, kill);
  EXPECT_EQ(player->currentHealth, 10);
  EXPECT_EQ(enemy->currentHealth, 6);
}

TEST_F(EntityTest, HitOnATargetKilledByAnotherClearsItWithoutAKill) {
  Entity* a = Unit(EntityType::Fighter, 1, 10, 3, {});
  Entity* b = Unit(EntityType::Fighter, 1, 10, 3, {1, 0, 0});
  b->isEnemy = true;
  a->targetEnemy = b;
  bool kill = false;
  // The killing blow does not come from a, which still points at the dead b. The 100 points stop
  // at a health of 0.
  b->TakeDamage(100, kill);
  ASSERT_TRUE(b->isDeath);
  a->Attack();
  EXPECT_EQ(a->targetEnemy, nullptr);
  EXPECT_EQ(b->currentHealth, 0);
}

TEST_F(EntityTest, AttacksOnlyInsideItsRange) {
  Entity* a = Unit(EntityType::Fighter, 1, 10, 3, {});
  // The limit itself is out of range: no attack at 2.5, an attack at 2.49.
  Entity* out = Unit(EntityType::Fighter, 1, 10, 3, {2.5f, 0, 0});  // exactly 2 x 1.25
  a->targetEnemy = out;
  world->Step(1.0f / 60);
  EXPECT_FALSE(a->anim->GetBool("Attack"));
  out->transform().SetPosition({2.49f, 0, 0});
  world->Step(1.0f / 60);
  EXPECT_TRUE(a->anim->GetBool("Attack"));
}

// The table is loaded before the pool exists, so a unit created later by growth must fetch its
// numbers itself instead of waiting for a broadcast.
TEST_F(EntityTest, PoolGrowthAfterTheBroadcastTakesTheTableNumbers) {
  auto* holder = world->CreateGameObject("Holder")->AddComponent<game::DebugBalanceLoaded>();
  holder->data = content::BuildBalanceTable();
  holder->isLoaded = true;
  // Created inactive, so that the entry is in the list before the pool starts up with SetActive.
  engine::GameObject* poolObject = world->CreateGameObject("Pool", nullptr, false);
  auto* pool = poolObject->AddComponent<game::ObjectPooling>();
  pool->_objectToPool.push_back({"FighterLVL3",
                                 engine::Prefab{"FighterLVL3",
                                                [](engine::World& w) {
                                                  engine::GameObject* go = w.CreateGameObject("FighterLVL3");
                                                  auto* e = go->AddComponent<Entity>();
                                                  e->entityType = EntityType::Fighter;
                                                  e->entityLevel = 3;
                                                  e->health = 1;  // the template's own numbers
                                                  e->damage = 1;
                                                  return go;
                                                }},
                                 1,
                                 {}});
  poolObject->SetActive(true);
  engine::GameObject* first = pool->GetObject("FighterLVL3", true);
  // The entry prepares one object and the first call took it, so this call has to grow the pool to
  // two.
  engine::GameObject* grown = pool->GetObject("FighterLVL3", true);
  ASSERT_NE(first, grown);
  EXPECT_EQ(pool->FindEntry("FighterLVL3")->allObjects.size(), 2u);
  // The template carries 1 and 1, so 322 and 13 can only come from the table.
  EXPECT_EQ(grown->GetComponent<Entity>()->health, 322);
  EXPECT_EQ(grown->GetComponent<Entity>()->damage, 13);
}

}  // namespace
