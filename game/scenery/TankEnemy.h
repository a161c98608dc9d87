#pragma once
// An enemy tank of the diorama: drives along its waypoints, stops for anything tagged "Tank"
// that enters its trigger volume and shoots homing shells at it until the target leaves or
// is destroyed, and blows up when its body runs out of hit points. Its shells and its
// explosion are created next to it (under its parent).
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Weak.h"

namespace engine {
class ParticleEffect;
class Transform;
}  // namespace engine

namespace game {

class EnemyHp;

class TankEnemy : public engine::Component {
 public:
  static constexpr float kWaypointReach = 0.5f;  // world units
  static constexpr float kExplosionSeconds = 3;

  // Set in the scene (the template).
  engine::Transform* shootElement = nullptr;  // the muzzle
  engine::Prefab bullet;                      // a shell carrying a TankEnemyBullet
  engine::Prefab DestroyParticle;             // explosion
  engine::GameObject* Enemybug = nullptr;     // the body carrying its EnemyHp
  int32_t Creature_Damage = 10;
  float Speed = 0;                               // world units per second
  float shootDelay = 0;                          // seconds
  std::vector<engine::Vec3> waypoints;           // given by the wave spawner
  std::vector<engine::ParticleEffect*> ShootFX;  // muzzle effects
  engine::Vec3 impactNormal_2{0, 1, 0};          // direction of the explosion

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Component* other) override;
  void OnTriggerExit(engine::Component* other) override;

  void MoveAgain();
  engine::Routine Shoot();

  engine::GameObject* currentTarget() const { return target.Get(); }
  int currentWaypoint() const { return curWaypointIndex; }
  bool isShooting() const { return isShoot; }

 private:
  void LookAtWaypoint();

  bool isShoot = false;
  int curWaypointIndex = 0;
  float previous_Speed = 0;
  engine::Weak<EnemyHp> Enemy_Hp;
  engine::Weak<engine::GameObject> _body;  // Enemybug, read safely
  engine::Weak<engine::GameObject> target;
  engine::Weak<engine::GameObject> EnemyTarget;
  bool _destroyed = false;
};

}  // namespace game
