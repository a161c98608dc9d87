/*
 * Turns a skill's numbers per level into effects on the two armies. SetSettings replaces the
 * series and derives maxLevel from the first one. Use then hands a member coroutine to the
 * SkillsController, except in Heal, which does its work before returning. A cast chooses living
 * units, places pooled effects and applies its result, mostly after a wait. Numbers are looked up
 * through AtLevel when they are needed, so a level gained during a wait can count. Casts that put
 * units in a lasting state undo it through a scope guard.
 */
#include "game/skills/ActiveSkills.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/skills/SkillRules.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"

namespace game {

// Stops at count or at the end of values, whichever comes first, so the result can be shorter than
// count but is never padded.
std::vector<int32_t> RoundSeries(const std::vector<float>& values, size_t count) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < count && i < values.size(); ++i) out.push_back(engine::RoundToInt(values[i]));
  return out;
}

namespace {
// The first series alone sets the number of levels: five values give maxLevel 5, whatever the
// length of the second series.
template <class T>
void Settle(T& skill, float cooldown, const std::vector<float>& first) {
  skill.cooldownTime = cooldown;
  skill.maxLevel = static_cast<int32_t>(first.size());
}
}  // namespace

void ChainLighting::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  // Entries beyond the first series are dropped, since no level would use them.
  damage = RoundSeries(second, first.size());
}
void FrostBreath::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  // Durations stay fractional and are taken whole; rounding would turn 0.25 seconds into 0.
  freezeTime = second;
}
void Heal::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  health = RoundSeries(second, first.size());
}
void Invulnerability::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  invulnerabilityTime = second;
}
void Meteor::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitRadius = first;
  damage = RoundSeries(second, first.size());
}
void RPG::SetSettings(float cooldown, const std::vector<float>& first, const std::vector<float>& second) {
  Settle(*this, cooldown, first);
  hitCount = RoundSeries(first, first.size());
  damage = RoundSeries(second, first.size());
}

namespace {

SkillsController* Controller() {
  GameController* gc = GameController::Instante();
  return gc ? gc->skillsController : nullptr;
}

bool AnyEnemyAlive() {
  GameController* gc = GameController::Instante();
  return gc && gc->CountOfLiveEnemies() > 0;
}

// A pooled effect, switched on and placed at `at`; null when the pool has none.
engine::GameObject* TakeEffect(const char* name, engine::Vec3 at) {
  ObjectPooling* pool = ObjectPooling::Instante();
  engine::GameObject* go = pool ? pool->GetObject(name, true) : nullptr;
  if (go) go->transform().SetPosition(at);
  return go;
}

// The same, then attached to the unit (it keeps its place and follows the unit).
void AttachEffect(const char* name, Entity* unit) {
  if (engine::GameObject* go = TakeEffect(name, unit->transform().position()))
    go->transform().SetParent(&unit->transform(), true);
}

// A hit of a skill: the level's damage, unscaled; a kill pays like a unit's kill.
void Hit(Entity* unit, int32_t damage) {
  // Stays false unless TakeDamage reports a kill, so hitting a unit that is already dead does not
  // pay again.
  bool isKill = false;
  unit->TakeDamage(damage, isKill);
  if (isKill)
    if (GameController* gc = GameController::Instante()) gc->KillEnemy(unit);
}

// Returns a copy, so a cast can walk the list while its own hits cause kills that may change the
// controller's army. Without a controller the list is empty.
std::vector<Entity*> EnemyArmy() {
  GameController* gc = GameController::Instante();
  return gc ? gc->enemyArmy : std::vector<Entity*>{};
}

std::vector<Entity*> PlayerArmy() {
  GameController* gc = GameController::Instante();
  return gc ? gc->playerArmy : std::vector<Entity*>{};
}

// The routine belongs to the controller, not to the skill; without a controller the cast is not
// started at all.
template <class Skill, class Cast>
void StartCast(Skill& skill, Cast cast) {
  if (SkillsController* controller = Controller()) controller->StartRoutine((skill.*cast)());
}

}  // namespace

void Meteor::Use() { StartCast(*this, &Meteor::UseMeteor); }
void RPG::Use() { StartCast(*this, &RPG::UseRPG); }
void ChainLighting::Use() { StartCast(*this, &ChainLighting::UseChainLighting); }
void FrostBreath::Use() { StartCast(*this, &FrostBreath::UseFrostBreath); }
void Invulnerability::Use() { StartCast(*this, &Invulnerability::UseInvulnerability); }

engine::Routine Meteor::UseMeteor() {
  if (!AnyEnemyAlive()) co_return;
  std::vector<Entity*> picked = PickLivingUnits(EnemyArmy(), 1);
  if (picked.empty()) co_return;
  Entity* target = picked.front();
  if (engine::GameObject* fx = TakeEffect(SkillEffects::kMeteor, target->transform().position())) {
    // The effect grows more slowly than the blast: a diameter of 5 gives scale 6, and 12.5 gives
    // 7.5.
    float scale = EffectScale(AtLevel(hitRadius, currentLevel()));
    fx->transform().localScale = {scale, scale, scale};
  }
  co_await engine::Wait::Seconds(kFallSeconds);
  // The blast is centred where the target stands now, even if it died meanwhile.
  engine::Vec3 centre = target->transform().position();
  // hitRadius holds a diameter, so it is halved: a value of 5 reaches units up to 2.5 away. The
  // level is read after the fall, so an upgrade made meanwhile counts for the blast but not for
  // the effect's size.
  float reach = AtLevel(hitRadius, currentLevel()) * 0.5f;
  int32_t amount = AtLevel(damage, currentLevel());
  for (Entity* unit : EnemyArmy()) {
    if (!unit || unit->isDeath) continue;
    if (engine::Distance(centre, unit->transform().position()) <= reach) Hit(unit, amount);
  }
}

engine::Routine RPG::UseRPG() {
  if (!AnyEnemyAlive()) co_return;
  // The callback puts a rocket effect with a random heading on a picked unit; the hits follow
  // after the flight, on the same list of units.
  std::vector<Entity*> picked = PickLivingUnits(EnemyArmy(), AtLevel(hitCount, currentLevel()), [](Entity* unit) {
    if (engine::GameObject* fx = TakeEffect(SkillEffects::kRocket, unit->transform().position()))
      fx->transform().SetRotation(engine::Quat::Euler(0, engine::Random::Range(0.0f, 360.0f), 0));
    else (void)engine::Random::Range(0.0f, 360.0f);  // the same draws with or without an effect
  });
  co_await engine::Wait::Seconds(kFlightSeconds);
  // Every rocket lands, also on a unit that died meanwhile (which reports no kill).
  int32_t amount = AtLevel(damage, currentLevel());
  for (Entity* unit : picked) Hit(unit, amount);
}

engine::Routine ChainLighting::UseChainLighting() {
  if (!AnyEnemyAlive()) co_return;
  std::vector<Entity*> chain = PickLivingUnits(EnemyArmy(), AtLevel(hitCount, currentLevel()));
  if (chain.empty()) co_return;
  engine::Vec3 first = chain.front()->transform().position();
  TakeEffect(SkillEffects::kChainStrike, first);
  engine::GameObject* bolt = TakeEffect(SkillEffects::kChainBolt, first);
  engine::Vec3 previous = first;
  // The first unit is struck at once; only the later ones wait for the bolt to travel.
  Hit(chain.front(), AtLevel(damage, currentLevel()));
  for (size_t i = 1; i < chain.size(); ++i) {
    Entity* unit = chain[i];
    float t = 0;
    do {
      t += engine::Time::deltaTime() * kJumpSpeed;
      // The clamp keeps the bolt from overshooting on the last step. With frames of 0.04 seconds t
      // runs 0.4, 0.8, 1.2, so the jump takes three frames and ends exactly on the unit. The
      // unit's position is read anew each frame, so the bolt follows a moving one.
      if (bolt) bolt->transform().SetPosition(previous + (unit->transform().position() - previous) * engine::Clamp01(t));
      co_await engine::Wait::EndOfFrame();
    } while (t <= 1);
    // Dead units stay in the chain: the bolt reaches them and their hit reports no kill.
    Hit(unit, AtLevel(damage, currentLevel()));
    // The next jump starts where this unit stands now, not where it stood when the chain was
    // picked.
    previous = unit->transform().position();
  }
  co_await engine::Wait::Seconds(kBoltSeconds);
  if (bolt) bolt->SetActive(false);
}

void Heal::Use() {
  if (!AnyEnemyAlive()) return;
  std::vector<Entity*> army = PlayerArmy();
  std::vector<Entity*> healed;
  int32_t count = AtLevel(hitCount, currentLevel());
  for (int32_t n = 0; n < count; ++n) {
    // The last living unit of the army not yet healed by this cast.
    Entity* unit = nullptr;
    // The scan does not stop at the first match, so the last one wins: with three living units and
    // a count of 2, the third is healed, then the second.
    for (Entity* u : army)
      if (u && !u->isDeath && std::find(healed.begin(), healed.end(), u) == healed.end()) unit = u;
    // Fewer living units than the count ends the cast early; no unit is healed twice.
    if (!unit) break;
    AttachEffect(SkillEffects::kHeal, unit);
    // The sum is made in 64 bits so that it cannot overflow, then limited to the unit's full
    // health: 90 of 100 plus 50 gives 100. The inner max keeps the upper bound from falling below
    // 0, which clamp requires.
    int64_t raised = static_cast<int64_t>(unit->currentHealth) + AtLevel(health, currentLevel());
    unit->currentHealth = static_cast<int>(std::clamp<int64_t>(raised, 0, std::max(unit->GetMainHealth(), 0)));
    healed.push_back(unit);
  }
}

engine::Routine FrostBreath::UseFrostBreath() {
  if (!AnyEnemyAlive()) co_return;
  std::vector<Entity*> picked = PickLivingUnits(EnemyArmy(), AtLevel(hitCount, currentLevel()), [](Entity* unit) {
    TakeEffect(SkillEffects::kFrost, unit->transform().position());
  });
  // Used both to slow and to restore. Units that are dead at that moment are passed over, and a
  // missing animator or agent is skipped.
  auto setSpeeds = [&picked](float animationSpeed, float moveSpeed) {
    for (Entity* unit : picked) {
      if (unit->isDeath) continue;
      if (unit->anim) unit->anim->speed = animationSpeed;
      if (unit->agent) unit->agent->speed = moveSpeed;
    }
  };
  setSpeeds(kSlowAnimationSpeed, kSlowMoveSpeed);
  // Pooled units outlive the cast; one destroyed meanwhile (the scene is ending) is skipped.
  engine::ScopeGuard thaw([&picked, &setSpeeds] {
    std::erase_if(picked, [](Entity* unit) { return unit->isDestroyed(); });
    setSpeeds(kNormalAnimationSpeed, Entity::kFightSpeed);
  });
  co_await engine::Wait::Seconds(AtLevel(freezeTime, currentLevel()));
}

engine::Routine Invulnerability::UseInvulnerability() {
  if (!AnyEnemyAlive()) co_return;
  std::vector<Entity*> picked = PickLivingUnits(PlayerArmy(), AtLevel(hitCount, currentLevel()),
                                                [](Entity* unit) { AttachEffect(SkillEffects::kShield, unit); });
  for (Entity* unit : picked) unit->lockTakeDamage = true;
  // Also when the cast is stopped midway; pooled units outlive it, a destroyed one is skipped.
  engine::ScopeGuard unlock([&picked] {
    for (Entity* unit : picked)
      if (!unit->isDestroyed()) unit->lockTakeDamage = false;
  });
  co_await engine::Wait::Seconds(AtLevel(invulnerabilityTime, currentLevel()));
}

}  // namespace game
