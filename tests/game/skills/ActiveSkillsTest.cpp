// The six casts: damage skills paying their kills like unit kills, support skills on the
// player's army, all doing nothing while no enemy is alive, all held by a pause and cut
// short by the fight start.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/skills/SkillWorld.h"

namespace {

using game::SkillType;
using skilltest::SkillWorld;

// Own must come first, since it gives the skill its level. The cast is made on the skill itself,
// not through a SkillButton, so no button decides whether it may run.
game::SkillActive* Cast(SkillWorld& s, SkillType type, int level) {
  s.Own(type, level);
  game::SkillActive* skill = s.skills->GetActiveSkill(type);
  skill->Use();
  return skill;
}

// At level 1 the radius is 5 and the reach half of it, 2.5. The near enemy stands at exactly that
// distance and loses 50 of its 500 health, so the edge counts as inside.
TEST(DamageSkills, MeteorHitsEveryLivingEnemyWithinHalfItsRadiusOfTheTarget) {
  SkillWorld s;
  game::Entity* target = s.Unit(true, 500, {0, 0, 10});
  // The only other enemies stand 2.5 (inside) and 2.6 (outside) from the target; whichever
  // unit is drawn, the blast is checked against the drawn one.
  game::Entity* near = s.Unit(true, 500, {2.5f, 0, 10});
  game::Entity* dead = s.Unit(true, 500, {0, 0, 11});
  // When the target is drawn, this one is 1 away and only the flag spares it. When near is drawn,
  // it is about 2.69 away (2.5 across, 1 deep) and out of reach anyway.
  dead->isDeath = true;
  (void)near;
  for (game::Entity* e : s.gc->enemyArmy) e->currentHealth = 500;
  Cast(s, SkillType::Active_meteor, 1);
  auto effects = s.EffectsOutOf(game::SkillEffects::kMeteor);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_FLOAT_EQ(effects[0]->transform().localScale.x, 6);  // radius 5: 5 / 5 + 5
  engine::Vec3 at = effects[0]->transform().position();
  game::Entity* drawn = at.x == 0 ? target : near;
  EXPECT_EQ(engine::Distance(at, drawn->transform().position()), 0);
  s.Frames(17);  // 0.283 s: not yet
  for (game::Entity* e : s.gc->enemyArmy) EXPECT_EQ(e->currentHealth, 500);
  // Frame 19 is 0.317 s, so the hit is pinned between 0.283 s and 0.317 s after the cast.
  s.Frames(2);
  EXPECT_EQ(target->currentHealth, 450);
  EXPECT_EQ(near->currentHealth, 450);
  EXPECT_EQ(dead->currentHealth, 500);
}

TEST(DamageSkills, MeteorSparesEnemiesJustOutsideItsReach) {
  SkillWorld far;
  game::Entity* a = far.Unit(true, 500, {0, 0, 10});
  game::Entity* b = far.Unit(true, 500, {2.6f, 0, 10});
  Cast(far, SkillType::Active_meteor, 1);
  far.Frames(20);
  // One hit takes 50 off the joint 1000, whichever of the two is drawn; a blast reaching both
  // would leave 900.
  EXPECT_EQ(a->currentHealth + b->currentHealth, 950);  // only the target
}

TEST(DamageSkills, MeteorScalesItsEffectWithTheRadius) {
  EXPECT_FLOAT_EQ(game::Meteor::EffectScale(5), 6);
  EXPECT_FLOAT_EQ(game::Meteor::EffectScale(12.5f), 7.5f);
}

TEST(DamageSkills, RocketsHitDistinctEnemiesAfterTheirFlight) {
  SkillWorld s;
  std::vector<game::Entity*> enemies;
  for (int i = 0; i < 5; ++i) enemies.push_back(s.Unit(true, 1000, {static_cast<float>(i) * 3, 0, 10}));
  Cast(s, SkillType::Active_RPG, 3);
  auto rockets = s.EffectsOutOf(game::SkillEffects::kRocket);
  ASSERT_EQ(rockets.size(), 3u);
  // The enemies stand at x = 0, 3, 6, 9 and 12, so x alone tells them apart. The set drops
  // repeats, so two rockets at one enemy would leave fewer than 3 spots.
  std::set<float> spots;
  for (engine::GameObject* r : rockets) spots.insert(r->transform().position().x);
  EXPECT_EQ(spots.size(), 3u);  // one rocket per picked enemy, at the enemy
  s.Frames(65);                 // 1.083 s
  for (game::Entity* e : enemies) EXPECT_EQ(e->currentHealth, 1000);
  // 67 frames are 1.117 s, so the landing falls between 1.083 s and there. At level 3 each hit
  // takes 300 off the 1000.
  s.Frames(2);
  int hit = 0;
  for (game::Entity* e : enemies) {
    if (e->currentHealth == 700) {
      ++hit;
      EXPECT_TRUE(spots.count(e->transform().position().x));
    } else {
      EXPECT_EQ(e->currentHealth, 1000);
    }
  }
  EXPECT_EQ(hit, 3);
}

// Three rockets are asked for and two enemies live, so two fly. A doubled hit would leave 400
// instead of 700, and the 70 frames (1.167 s) outlast the flight.
TEST(DamageSkills, WithFewerLivingEnemiesThanRocketsEachLivingOneIsHitOnce) {
  SkillWorld two;
  game::Entity* a = two.Unit(true, 1000, {0, 0, 10});
  game::Entity* b = two.Unit(true, 1000, {3, 0, 10});
  game::Entity* gone = two.Unit(true, 1000, {6, 0, 10});
  gone->isDeath = true;
  Cast(two, SkillType::Active_RPG, 3);
  EXPECT_EQ(two.EffectsOut(game::SkillEffects::kRocket), 2);
  two.Frames(70);
  EXPECT_EQ(a->currentHealth, 700);
  EXPECT_EQ(b->currentHealth, 700);
  EXPECT_EQ(gone->currentHealth, 1000);
}

TEST(DamageSkills, TheChainStrikesTheFirstAtOnceAndJumpsToTheNext) {
  SkillWorld s;
  game::Entity* a = s.Unit(true, 500, {0, 0, 10});
  game::Entity* b = s.Unit(true, 500, {4, 0, 10});
  Cast(s, SkillType::Active_ChainLighting, 1);
  // Either enemy may be struck first, so the roles are read from the 50 damage already dealt
  // before a frame has passed.
  game::Entity* first = a->currentHealth == 450 ? a : b;
  game::Entity* second = first == a ? b : a;
  EXPECT_EQ(first->currentHealth, 450);
  EXPECT_EQ(second->currentHealth, 500);
  auto strike = s.EffectsOutOf(game::SkillEffects::kChainStrike);
  ASSERT_EQ(strike.size(), 1u);
  EXPECT_EQ(engine::Distance(strike[0]->transform().position(), first->transform().position()), 0);
  auto bolt = s.EffectsOutOf(game::SkillEffects::kChainBolt);
  ASSERT_EQ(bolt.size(), 1u);
  s.Frames(4);
  EXPECT_EQ(second->currentHealth, 500);  // the bolt is on its way
  // The enemies are 4 apart, so a distance strictly between 0 and 4 shows that the bolt has left
  // the first and not gone past the second.
  float gone = engine::Distance(bolt[0]->transform().position(), first->transform().position());
  EXPECT_GT(gone, 0);
  EXPECT_LT(gone, 4);
  s.Frames(3);  // about 0.1 s: arrived and hit
  EXPECT_EQ(second->currentHealth, 450);
  EXPECT_EQ(engine::Distance(bolt[0]->transform().position(), second->transform().position()), 0);
  // The jump hit in frame 5, 6 or 7, so one second later is frame 65 to 67. The checks stand at
  // frames 65 and 68.
  s.Frames(58);
  EXPECT_TRUE(bolt[0]->activeSelf());
  s.Frames(3);  // 1 s after the last hit the bolt is put away
  EXPECT_FALSE(bolt[0]->activeSelf());
}

// The first strike lands inside Use, and its 50 damage is more than the enemy's 40 health. No
// frame is stepped before the checks, so the payment and the save must happen within the cast as
// well.
TEST(DamageSkills, AKillBySkillPaysLikeAKillByAUnit) {
  SkillWorld s;
  game::Entity* weak = s.Unit(true, 40, {0, 0, 10});
  int money = s.gc->moneyCount;
  int saves = s.saves;
  Cast(s, SkillType::Active_ChainLighting, 1);
  EXPECT_TRUE(weak->isDeath);
  EXPECT_GE(s.gc->moneyCount - money, s.gc->moneyMin[0]);
  EXPECT_LT(s.gc->moneyCount - money, s.gc->moneyMax[0]);
  EXPECT_EQ(s.gc->collectMoneyCount, s.gc->moneyCount - money);
  EXPECT_GT(s.saves, saves);
}

TEST(ActiveSkills, WithNoEnemyAliveNoCastTakesAnEffectOrTouchesAUnit) {
  for (SkillType type : {SkillType::Active_meteor, SkillType::Active_RPG, SkillType::Active_ChainLighting, SkillType::Active_Heal,
                         SkillType::Active_FrostBreath, SkillType::Active_Invulnerability}) {
    // A new world for each type keeps one cast's effects and unit changes out of the next. The
    // enemy is present but dead, so an army list that merely isn't empty is not enough for a cast
    // to act.
    SkillWorld s;
    game::Entity* unit = s.Unit(false, 300, {});
    unit->currentHealth = 100;
    game::Entity* enemy = s.Unit(true, 300, {0, 0, 5});
    enemy->isDeath = true;
    enemy->currentHealth = 0;
    Cast(s, type, 1);
    s.Frames(120);
    EXPECT_EQ(s.AllEffectsOut(), 0) << game::ToString(type);
    EXPECT_EQ(unit->currentHealth, 100) << game::ToString(type);
    EXPECT_FALSE(unit->lockTakeDamage) << game::ToString(type);
    EXPECT_FLOAT_EQ(enemy->anim->speed, 1) << game::ToString(type);
  }
}

// Level 2 heals two units by 200 each. The walk from the back of the army skips the dead one
// without using up a place, then takes u3 and u2, so u0 and u1 get nothing.
TEST(SupportSkills, HealServesTheLivingUnitsFromTheBackUpToMainHealth) {
  SkillWorld s;
  s.Unit(true, 100, {0, 0, 10});
  game::Entity* u0 = s.Unit(false, 1000, {0, 0, 0});
  game::Entity* u1 = s.Unit(false, 1000, {2, 0, 0});
  game::Entity* u2 = s.Unit(false, 1000, {4, 0, 0});
  game::Entity* u3 = s.Unit(false, 300, {6, 0, 0});
  game::Entity* dead = s.Unit(false, 1000, {8, 0, 0});
  dead->isDeath = true;
  for (game::Entity* u : {u0, u1, u2, dead}) u->currentHealth = 100;
  u3->currentHealth = 250;
  Cast(s, SkillType::Active_Heal, 2);
  EXPECT_EQ(u0->currentHealth, 100);
  EXPECT_EQ(u1->currentHealth, 100);
  EXPECT_EQ(u2->currentHealth, 300);
  EXPECT_EQ(u3->currentHealth, 300);  // 250 + 200 capped at its main health
  EXPECT_EQ(dead->currentHealth, 100);
  // The effects follow the healed units.
  auto effects = s.EffectsOutOf(game::SkillEffects::kHeal);
  ASSERT_EQ(effects.size(), 2u);
  std::set<engine::Transform*> parents{effects[0]->transform().parent(), effects[1]->transform().parent()};
  EXPECT_EQ(parents, (std::set<engine::Transform*>{&u2->transform(), &u3->transform()}));
  u3->transform().SetPosition({6, 0, 3});
  EXPECT_TRUE(effects[0]->transform().position().z == 3 || effects[1]->transform().position().z == 3);
}

TEST(SupportSkills, HealBringsABoostedUnitDownToItsMainHealth) {
  SkillWorld s;
  // Owned before the unit is made, so the unit starts at 130 with a main health of 100. The heal's
  // 50 on top is capped at 100, which takes 30 away.
  s.Own(SkillType::Passive_HPBoost, 6);
  s.Unit(true, 100, {0, 0, 10});
  game::Entity* boosted = s.Unit(false, 100, {});
  EXPECT_EQ(boosted->currentHealth, 130);
  Cast(s, SkillType::Active_Heal, 1);
  EXPECT_EQ(boosted->currentHealth, 100);
}

TEST(SupportSkills, FrostBreathSlowsThePickedEnemiesForItsTime) {
  SkillWorld s;
  std::vector<game::Entity*> enemies;
  for (int i = 0; i < 3; ++i) {
    enemies.push_back(s.Unit(true, 100, {static_cast<float>(i) * 3, 0, 10}));
    enemies.back()->SetAgentActive(true);
  }
  Cast(s, SkillType::Active_FrostBreath, 4);
  EXPECT_EQ(s.EffectsOut(game::SkillEffects::kFrost), 3);
  for (game::Entity* e : enemies) {
    EXPECT_FLOAT_EQ(e->agent->speed, 3);
    EXPECT_FLOAT_EQ(e->anim->speed, 0.5f);
  }
  bool kill = false;
  enemies[1]->TakeDamage(1000, kill);
  // The frost ends between frames 88 and 91, that is 1.467 s and 1.517 s.
  s.Frames(88);  // 1.467 s
  EXPECT_FLOAT_EQ(enemies[0]->agent->speed, 3);
  s.Frames(3);
  EXPECT_FLOAT_EQ(enemies[0]->agent->speed, 6);
  EXPECT_FLOAT_EQ(enemies[0]->anim->speed, 1);
  EXPECT_FLOAT_EQ(enemies[2]->agent->speed, 6);
  EXPECT_FLOAT_EQ(enemies[1]->agent->speed, 3);  // died meanwhile: left as it was
  EXPECT_FLOAT_EQ(enemies[1]->anim->speed, 0.5f);
}

TEST(SupportSkills, InvulnerabilityProtectsTwoUnitsForItsTime) {
  SkillWorld s;
  s.Unit(true, 100, {0, 0, 10});
  std::vector<game::Entity*> army;
  for (int i = 0; i < 4; ++i) army.push_back(s.Unit(false, 100, {static_cast<float>(i) * 2, 0, 0}));
  Cast(s, SkillType::Active_Invulnerability, 1);
  std::vector<game::Entity*> safe;
  for (game::Entity* u : army)
    if (u->lockTakeDamage) safe.push_back(u);
  ASSERT_EQ(safe.size(), 2u);
  EXPECT_EQ(s.EffectsOut(game::SkillEffects::kShield), 2);
  bool kill = false;
  safe[0]->TakeDamage(50, kill);
  EXPECT_EQ(safe[0]->currentHealth, 100);
  safe[1]->lockTakeDamage = false;  // the unit dies in between
  safe[1]->TakeDamage(500, kill);
  ASSERT_TRUE(safe[1]->isDeath);
  // Puts the flag back as the shield had left it, so the check after the end can show it being
  // cleared on a dead unit.
  safe[1]->lockTakeDamage = true;
  s.Frames(58);
  safe[0]->TakeDamage(50, kill);
  EXPECT_EQ(safe[0]->currentHealth, 100);
  s.Frames(3);
  EXPECT_FALSE(safe[0]->lockTakeDamage);
  EXPECT_FALSE(safe[1]->lockTakeDamage);  // cleared on the dead one too
  safe[0]->TakeDamage(50, kill);
  EXPECT_EQ(safe[0]->currentHealth, 50);
}

TEST(ActiveSkills, APauseHoldsACastAndTheFightStartCutsItShort) {
  SkillWorld s;
  game::Entity* enemy = s.Unit(true, 1000, {0, 0, 10});
  game::Entity* unit = s.Unit(false, 100, {});
  Cast(s, SkillType::Active_RPG, 1);
  // The world still steps, but no game time passes, so the 200 frames, 3.3 s at normal speed,
  // bring the rocket no nearer.
  engine::Time::SetTimeScale(0);
  s.Frames(200);
  EXPECT_EQ(enemy->currentHealth, 1000);
  engine::Time::SetTimeScale(1);
  s.Frames(70);
  EXPECT_EQ(enemy->currentHealth, 950);

  Cast(s, SkillType::Active_Invulnerability, 1);
  s.skills->GetActiveSkill(SkillType::Active_RPG)->Use();
  EXPECT_TRUE(unit->lockTakeDamage);
  // No frame is stepped between this call and the next check, so the shield is dropped at once.
  // The 120 frames after it are 2 s, well past the rocket's flight of about 1.1 s.
  s.skills->ResetCooldown();  // the next fight starts
  EXPECT_FALSE(unit->lockTakeDamage);
  s.Frames(120);
  EXPECT_EQ(enemy->currentHealth, 950);  // the rocket in flight never lands
}

}  // namespace
