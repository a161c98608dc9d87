#pragma once
// One fighting unit: a Fighter or an Archer of level 1 to 10, on either side. The fight loop
// (GameController) picks its target and walks it there; the unit itself stops in range,
// turns to its target and attacks, and the hit lands on its attack animation's event.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/audio/SoundId.h"
#include "game/core/GameTypes.h"
#include "game/data/BalanceTable.h"

namespace engine {
class Animator;
class GameObject;
class NavAgent;
class ParticleEffect;
class Transform;
}  // namespace engine

namespace game {

class Entity : public engine::Component {
 public:
  // Speeds in world units per second; below this a unit counts as standing.
  static constexpr float kRestSpeed = 0.2f;
  static constexpr float kFightSpeed = 6.0f;
  static constexpr float kTurnDegreesPerSecond = 90.0f;
  static constexpr float kEnterTurnDegreesPerSecond = 75.0f;
  static constexpr float kRangeFactor = 1.25f;  // attack range = stopDistance x this

  EntityType entityType = EntityType::Fighter;  // set on the template
  int entityLevel = 1;                          // 1..10, set on the template
  int health = 0;                               // base full health (balance table)
  int damage = 0;                               // base damage per hit (balance table)
  float stopDistance = 1;                       // world units; also the base of the range
  engine::ParticleEffect* stepVFX = nullptr;    // played while walking
  std::string attackVfxName;                    // pool name of the per-attack effect
  SoundId attackSound;                          // played at each hit
  SoundId deathSound;
  std::vector<engine::Transform*> attackVfxAnchor;
  engine::ParticleEffect* attackVFX = nullptr;  // attached effect, played instead
  engine::GameObject* armature = nullptr;       // scale reset on (de)activation
  engine::Transform* tr = nullptr;
  engine::Animator* anim = nullptr;
  engine::NavAgent* agent = nullptr;
  Entity* targetEnemy = nullptr;
  int currentHealth = 0;  // never below 0
  int currentDamage = 0;  // before the attack boost
  bool isDeath = false;
  bool isEnemy = false;
  bool lockTakeDamage = false;
  AnimationState animationState = AnimationState::Idle;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnBalanceLoaded(const BalanceTable& data);
  void ResetStats();
  void SetStats(int newHealth, int newDamage);
  int GetMainHealth() const { return health; }
  int GetMainDamage() const { return damage; }
  void MoveToPosition(engine::Vec3 position);
  // The room-entry sequence; the caller runs it (the room transition).
  engine::Routine EnterTheRoom(engine::Vec3 position);
  void SetAgentActive(bool active);
  void Attack();
  void AttackVFX();
  void TakeDamage(int count, bool& isKill);
  void Death();
  void DisableEntity();

  // Speed of the navigation agent (0 without one).
  float AgentSpeed() const;

 private:
  void ResetArmature();
  // The passive multiplier for this unit: 1 for enemies and without a skill service.
  float PlayerMultiplier(SkillType type) const;
};

}  // namespace game
