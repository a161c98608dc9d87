// Support casts cut short (their owner's routines stopped midway) put the units back as the
// cast's end would.
#include <gtest/gtest.h>

#include "tests/game/skills/SkillWorld.h"

namespace {

using game::SkillType;
using skilltest::SkillWorld;

// The cast is still running when the routines stop, so only the cleanup of a cut-short cast can
// clear the locks.
TEST(StoppedCast, AStoppedInvulnerabilityLeavesNoUnitLocked) {
  SkillWorld s;
  s.Unit(true, 100, {0, 0, 10});
  std::vector<game::Entity*> army;
  for (int i = 0; i < 2; ++i) army.push_back(s.Unit(false, 100, {static_cast<float>(i) * 2, 0, 0}));
  s.Own(SkillType::Active_Invulnerability, 1);
  s.skills->GetActiveSkill(SkillType::Active_Invulnerability)->Use();
  s.Frames(10);
  // Without this check a lock that was never set would pass the test too.
  for (game::Entity* u : army) ASSERT_TRUE(u->lockTakeDamage);
  s.skills->StopAllRoutines();
  bool kill = false;
  for (game::Entity* u : army) {
    EXPECT_FALSE(u->lockTakeDamage);
    // A real hit shows that the cleared flag has its effect: 100 - 30 leaves 70.
    u->TakeDamage(30, kill);
    EXPECT_EQ(u->currentHealth, 70);
  }
}

TEST(StoppedCast, AStoppedFrostBreathThawsTheEnemies) {
  SkillWorld s;
  std::vector<game::Entity*> enemies;
  for (int i = 0; i < 3; ++i) enemies.push_back(s.Unit(true, 100, {static_cast<float>(i) * 2, 0, 10}));
  s.Own(SkillType::Active_FrostBreath, 1);
  s.skills->GetActiveSkill(SkillType::Active_FrostBreath)->Use();
  s.Frames(10);
  int slowed = 0;
  // Each comparison adds 0 or 1, so this counts the enemies below fight speed. At least one must
  // be slowed, or the check after the stop would prove nothing.
  for (game::Entity* e : enemies) slowed += e->agent->speed < game::Entity::kFightSpeed;
  ASSERT_GT(slowed, 0);
  s.skills->StopAllRoutines();
  for (game::Entity* e : enemies) {
    EXPECT_FLOAT_EQ(e->agent->speed, game::Entity::kFightSpeed);
    EXPECT_FLOAT_EQ(e->anim->speed, 1);
  }
}

}  // namespace
