// The passive skills where they act: armor on hits taken, attack on hits dealt, health when a
// fight starts, experience and gold on kills; enemies are never scaled.
#include "game/progression/ExperienceOrb.h"
#include "game/core/ObjectPooling.h"
#include "tests/support/GameSceneFixture.h"

namespace mftest {
namespace {

using game::SkillType;

class PassiveBoosts : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    Boot();
    player = grid()->EntityAt(0);
    enemy = gc()->enemyArmy.at(0);
    ASSERT_FALSE(player->isEnemy);
    ASSERT_TRUE(enemy->isEnemy);
  }
  // Health lost by `target` when `attacker` lands one hit of `damage`.
  int Hit(game::Entity* attacker, game::Entity* target, int damage) {
    target->ResetStats();
    target->currentHealth = 100000;
    attacker->currentDamage = damage;
    attacker->targetEnemy = target;
    attacker->Attack();
    return 100000 - target->currentHealth;
  }
  game::Entity* player = nullptr;
  game::Entity* enemy = nullptr;
};

TEST_F(PassiveBoosts, ArmorAttackAndHealthScaleOnlyThePlayersUnits) {
  struct Case {
    const char* what;
    std::function<int()> measure;
    int without, with;
  };
  const Case cases[] = {
      {"armor: hit taken by a player unit", [&] { return Hit(enemy, player, 100); }, 100, 80},
      {"armor: hit taken by an enemy", [&] { return Hit(player, enemy, 100); }, 100, 130},  // attack boost only
      {"attack: hit dealt by an enemy", [&] { return Hit(enemy, player, 50); }, 50, 40},    // armor only
      {"health: player unit at the start of a fight",
       [&] {
         player->ResetStats();
         return player->currentHealth;
       },
       60, 69},
      {"health: enemy at the start of a fight",
       [&] {
         enemy->ResetStats();
         return enemy->currentHealth;
       },
       60, 60},
  };
  for (const Case& c : cases) EXPECT_EQ(c.measure(), c.without) << c.what;
  OwnPassive(SkillType::Passive_Armor, 4);        // x0.8
  OwnPassive(SkillType::Passive_AttackBoost, 3);  // x1.3
  OwnPassive(SkillType::Passive_HPBoost, 3);      // x1.15
  for (const Case& c : cases) EXPECT_EQ(c.measure(), c.with) << c.what;
}

// A boosted hit that is not a whole number rounds to the nearest, halves to even.
TEST_F(PassiveBoosts, BoostedHitsRoundHalvesToEven) {
  OwnPassive(SkillType::Passive_Armor, 5);        // x0.75
  OwnPassive(SkillType::Passive_AttackBoost, 5);  // x1.5
  const struct {
    const char* what;
    bool byPlayer;
    int damage, lost;
  } cases[] = {
      {"attack 3 x 1.5 = 4.5", true, 3, 4},
      {"attack 5 x 1.5 = 7.5", true, 5, 8},
      {"armor 10 x 0.75 = 7.5", false, 10, 8},
      {"armor 6 x 0.75 = 4.5", false, 6, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.byPlayer ? Hit(player, enemy, c.damage) : Hit(enemy, player, c.damage), c.lost) << c.what;
}

// Coins and experience of one kill of the same enemy with the same random draws.
struct Drops {
  int32_t coins = 0, experience = 0;
};

class KillDrops : public PassiveBoosts {
 protected:
  Drops Kill(uint64_t seed) {
    Until([&] { return plc()->flyingOrbs == 0; }, 10);
    plc()->currentExperience = 100;  // no level-up (and its offer) between the kills
    engine::Random::InitState(seed);
    Drops d;
    int32_t money = gc()->moneyCount;
    gc()->KillEnemy(enemy);
    d.coins = gc()->moneyCount - money;
    for (engine::GameObject* go : game::ObjectPooling::Instante()->FindEntry("ExperienceOrb")->allObjects)
      if (go->activeInHierarchy()) d.experience += go->GetComponent<game::ExperienceOrb>()->experienceCount;
    return d;
  }
};

TEST_F(KillDrops, ExperienceAndGoldBoostsScaleTheDraws) {
  for (uint64_t seed : {3u, 11u, 29u}) {
    Drops plain = Kill(seed);
    OwnPassive(SkillType::Passive_ExperienceBoost, 4);  // x1.5
    OwnPassive(SkillType::Passive_GoldIncome, 2);       // x1.2
    Drops boosted = Kill(seed);
    gc()->skillsController->ResetSkills();
    EXPECT_EQ(boosted.experience, engine::RoundToInt(static_cast<float>(plain.experience) * 1.5f)) << seed;
    EXPECT_EQ(boosted.coins, engine::RoundToInt(static_cast<float>(plain.coins) * 1.2f)) << seed;
  }
}

// Only the player's kills pay: an enemy that kills a player unit drops nothing.
TEST_F(KillDrops, AKillMadeByAnEnemyPaysNothing) {
  const int32_t money = gc()->moneyCount, collected = gc()->collectMoneyCount;
  player->currentHealth = 1;
  enemy->currentDamage = 10;
  enemy->targetEnemy = player;
  enemy->Attack();
  ASSERT_TRUE(player->isDeath);
  EXPECT_EQ(gc()->moneyCount, money);
  EXPECT_EQ(gc()->collectMoneyCount, collected);
  EXPECT_EQ(plc()->flyingOrbs, 0);
  // The same blow by the player pays.
  enemy->currentHealth = 1;
  player->isDeath = false;
  player->currentDamage = 10;
  player->targetEnemy = enemy;
  player->Attack();
  ASSERT_TRUE(enemy->isDeath);
  EXPECT_GT(gc()->moneyCount, money);
  EXPECT_GT(plc()->flyingOrbs, 0);
}

TEST_F(KillDrops, LaterChaptersPayTheirMoneyCoefficient) {
  const struct {
    int chapter;
    float coefficient;
  } chapters[] = {{1, 1.6f}, {2, 2.0f}};
  for (auto [chapter, coefficient] : chapters) {
    lc()->currentChapter = 0;
    Drops first = Kill(5);
    lc()->currentChapter = chapter;
    Drops later = Kill(5);
    EXPECT_EQ(later.coins, engine::RoundToInt(static_cast<float>(first.coins) * coefficient)) << chapter;
    EXPECT_EQ(later.experience, first.experience) << chapter;  // experience has no chapter factor
  }
}

}  // namespace
}  // namespace mftest
