/*
 * Runs a unit's life in a fight, from table numbers to death. Update switches between walking and
 * standing by the agent's speed and raises the Attack flag in range; Attack then hands damage to
 * the target's TakeDamage, which calls Death on the last hit. The table fills only base health and
 * damage, so ResetStats or SetStats must run before the current values follow. isDeath stops
 * Update and further damage until OnEnable or ResetStats clears it.
 */
#include "game/units/Entity.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Vibration.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/data/DebugBalance.h"
#include "game/data/DebugBalanceLoaded.h"

namespace game {

namespace {

// The dot product of two unit quaternions is the cosine of half the angle between them, so this
// tolerance is about 0.16 degrees.
constexpr float kSameRotationDot = 0.999999f;

// Turns `tr` toward `goal` by at most `maxDegrees`, snapping once the two are equal within
// the dot-product tolerance; true when it now faces `goal`.
bool TurnTowards(engine::Transform& tr, engine::Quat goal, float maxDegrees) {
  engine::Quat next = engine::RotateTowards(tr.rotation(), goal, maxDegrees);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  bool same = std::fabs(engine::Dot(next, goal)) > kSameRotationDot;
  tr.SetRotation(same ? goal : next);
  return same;
}

}  // namespace

void Entity::Awake() {
  tr = &transform();
  anim = gameObject()->GetComponentInChildren<engine::Animator>(true);
  agent = gameObject()->GetComponent<engine::NavAgent>();
  if (agent) agent->stoppingDistance = stopDistance;
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
  // A copy the pool makes after the scene's balance broadcast would otherwise keep its
  // template's numbers: take them from the holder's table right away.
  if (DebugBalanceLoaded* holder = DebugBalanceLoaded::Instante(); holder && holder->isLoaded && holder->data)
    OnBalanceLoaded(*holder->data);
}

// A reused unit returns without its old target or death, but its health is refilled only by
// ResetStats.
void Entity::OnEnable() {
  targetEnemy = nullptr;
  isDeath = false;
  ResetArmature();
}

void Entity::OnDisable() { ResetArmature(); }

void Entity::ResetArmature() {
  if (armature) armature->transform().localScale = engine::Vec3::One();
}

void Entity::OnBalanceLoaded(const BalanceTable& data) {
  std::string key = UnitKey(entityType, entityLevel);
  health = engine::RoundToInt(data.Get(key + "Health"));
  damage = engine::RoundToInt(data.Get(key + "Damage"));
}

float Entity::PlayerMultiplier(SkillType type) const {
  if (isEnemy) return 1;
  GameController* gc = GameController::Instante();
  return gc ? gc->GetMultiplier(type) : 1.0f;
}

void Entity::ResetStats() {
  if (anim) {
    anim->speed = 1;
    anim->SetEnabled(true);
  }
  // EnterTheRoom ends with the agent switched off, so a unit could not walk in the fight without
  // this.
  if (agent) {
    agent->speed = kFightSpeed;
    agent->SetEnabled(true);
  }
  lockTakeDamage = false;
  isDeath = false;
  // With base health 100 and a boost of 1.1 the unit starts at 110.
  currentHealth = engine::RoundToInt(static_cast<float>(health) * PlayerMultiplier(SkillType::Passive_HPBoost));
  // Left unboosted because Attack applies the boost at each hit; applying it here too would count
  // it twice.
  currentDamage = damage;
}

void Entity::SetStats(int newHealth, int newDamage) {
  currentHealth = newHealth;
  currentDamage = newDamage;
}

float Entity::AgentSpeed() const { return agent ? agent->velocity().Magnitude() : 0.0f; }

void Entity::Update() {
  if (isDeath) return;
  float speed = AgentSpeed();
  // Both comparisons are strict, so a speed of exactly kRestSpeed keeps the current state. Each
  // switch also resets the opposite trigger, so a leftover one cannot fire later.
  if (animationState == AnimationState::Move && speed < kRestSpeed) {
    if (stepVFX) stepVFX->Stop();
    if (anim) {
      anim->SetTrigger("Idle");
      anim->ResetTrigger("Move");
    }
    animationState = AnimationState::Idle;
  } else if (animationState == AnimationState::Idle && speed > kRestSpeed) {
    if (stepVFX) stepVFX->Play();
    if (anim) {
      anim->SetTrigger("Move");
      anim->ResetTrigger("Idle");
    }
    animationState = AnimationState::Move;
  }
  if (!targetEnemy) return;
  engine::Vec3 from = tr->position();
  engine::Vec3 to = targetEnemy->transform().position();
  // With stopDistance 1 the range is 1.25, so a unit that halts slightly beyond its stopping
  // distance can still attack.
  if (!(engine::Distance(from, to) < stopDistance * kRangeFactor)) return;
  bool resting = speed < kRestSpeed;
  if (anim) anim->SetBool("Attack", resting);
  if (resting) {
    engine::Vec3 look = to - from;
    if (look.SqrMagnitude() > 1e-12f)
      TurnTowards(*tr, engine::Quat::LookRotation(look, engine::Vec3::Up()), kTurnDegreesPerSecond * engine::Time::deltaTime());
  }
}

void Entity::MoveToPosition(engine::Vec3 position) {
  if (agent) agent->SetDestination(position);
}

engine::Routine Entity::EnterTheRoom(engine::Vec3 position) {
  animationState = AnimationState::Move;
  if (anim) anim->SetTrigger("Move");
  SetAgentActive(true);
  MoveToPosition(position);
  // The agent starts from rest, so without this wait the speed loop below could end before the
  // walk begins.
  co_await engine::Wait::Seconds(1);
  while (AgentSpeed() > 0.1f) co_await engine::Wait::EndOfFrame();
  if (agent) agent->stoppingDistance = stopDistance;
  while (!TurnTowards(*tr, engine::Quat::Identity(), kEnterTurnDegreesPerSecond * engine::Time::deltaTime()))
    co_await engine::Wait::EndOfFrame();
  SetAgentActive(false);
  if (anim) {
    anim->ResetTrigger("Move");
    anim->SetTrigger("MergeIdle");
  }
  // Were the state still Move, Update would see a standing unit and trigger Idle on top of
  // MergeIdle.
  animationState = AnimationState::Idle;
}

void Entity::SetAgentActive(bool active) {
  if (agent) agent->SetEnabled(active);
}

void Entity::Attack() {
  if (!targetEnemy) return;
  int hit = engine::RoundToInt(static_cast<float>(currentDamage) * PlayerMultiplier(SkillType::Passive_AttackBoost));
  bool isKill = false;
  Entity* target = targetEnemy;
  target->TakeDamage(hit, isKill);
  AudioManager::Effect(attackSound);
  // One hit per raised flag: Update has to set it again for the next attack.
  if (anim) anim->SetBool("Attack", false);
  if (isKill) {
    if (!isEnemy && target->isEnemy)
      if (GameController* gc = GameController::Instante()) gc->KillEnemy(target);
    targetEnemy = nullptr;
  }
  // A target that had already died returns early from TakeDamage with isKill false, so it is
  // dropped here.
  if (targetEnemy && targetEnemy->isDeath) targetEnemy = nullptr;
}

void Entity::AttackVFX() {
  if (attackVFX) {
    attackVFX->Play();
    return;
  }
  ObjectPooling* pool = ObjectPooling::Instante();
  if (!pool) return;
  for (engine::Transform* anchor : attackVfxAnchor) {
    engine::GameObject* fx = pool->GetObject(attackVfxName, false);
    if (!fx) return;
    if (anchor) {
      fx->transform().SetPosition(anchor->position());
      fx->transform().SetRotation(anchor->rotation());
    }
    // Activated only after being placed, so the effect does not start at its previous position.
    fx->SetActive(true);
  }
}

void Entity::TakeDamage(int count, bool& isKill) {
  isKill = false;
  int hit = count;
  if (isEnemy) {
    if (isDeath) return;
  } else {
    if (isDeath || lockTakeDamage) return;
    hit = engine::RoundToInt(static_cast<float>(count) * PlayerMultiplier(SkillType::Passive_Armor));
  }
  // Health 30 and a hit of 50 leave -20, which is stored as 0 and reported as a kill. The 64-bit
  // difference cannot overflow.
  int64_t left = static_cast<int64_t>(currentHealth) - hit;
  currentHealth = static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
  isKill = left <= 0;
  if (isKill) Death();
}

void Entity::Death() {
  // A disabled animator would not play the death animation, whose event leads to DisableEntity.
  if (anim && !anim->enabled()) anim->SetEnabled(true);
  targetEnemy = nullptr;
  isDeath = true;
  if (anim) {
    anim->ResetTrigger("Idle");
    anim->ResetTrigger("Move");
    anim->SetBool("Attack", false);
    anim->SetTrigger("Die");
  }
  Vibration::Vibrate(50, 2, false);
  AudioManager::Effect(deathSound);
}

void Entity::DisableEntity() { gameObject()->SetActive(false); }

}  // namespace game
