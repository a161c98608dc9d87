/*
 * Runs the tank as a small state machine held in Speed, target and isShoot. A trigger contact
 * zeroes Speed and sets the target; while that target exists, Update keeps starting Shoot, one
 * sequence at a time, and MoveAgain restores the saved speed and turns the tank back to its
 * current waypoint. Update checks the hit points last, and _destroyed then shuts out later updates
 * and contacts.
 */
#include "game/scenery/TankEnemy.h"

#include "engine/core/Time.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/DioramaEffects.h"
#include "game/scenery/DioramaTags.h"
#include "game/scenery/EnemyBullet.h"
#include "game/scenery/EnemyHp.h"
#include "game/scenery/HomingShell.h"

namespace game {

void TankEnemy::Start() {
  if (Enemybug) {
    _body = Enemybug->weak();
    if (auto* hp = Enemybug->GetComponent<EnemyHp>()) Enemy_Hp = hp->WeakSelf<EnemyHp>();
  }
  // MoveAgain restores this value after a contact has set Speed to 0, so it must be taken while
  // Speed still holds the driving speed.
  previous_Speed = Speed;
}

void TankEnemy::OnDisable() {
  // Switching the tank off ends its shooting sequence; it may shoot again once back on.
  isShoot = false;
}

void TankEnemy::OnTriggerEnter(engine::Component* other) {
  if (_destroyed || !other || !other->gameObject() || other->gameObject()->tag != diorama::kTank) return;
  engine::GameObject* go = other->gameObject();
  Speed = 0;
  EnemyTarget = target = go->weak();
  engine::Vec3 at = go->transform().position();
  // Aiming at the tank's own height makes it turn level, without pitching towards a higher or
  // lower target.
  at.y = transform().position().y;
  transform().LookAt(at);
}

void TankEnemy::OnTriggerExit(engine::Component* other) {
  if (_destroyed || !other || !other->gameObject() || other->gameObject()->tag != diorama::kTank) return;
  MoveAgain();
}

void TankEnemy::MoveAgain() {
  Speed = previous_Speed;
  EnemyTarget = target = {};
  LookAtWaypoint();
}

void TankEnemy::LookAtWaypoint() {
  if (curWaypointIndex >= 0 && curWaypointIndex < static_cast<int>(waypoints.size()))
    transform().LookAt(waypoints[static_cast<size_t>(curWaypointIndex)]);
}

void TankEnemy::Update() {
  if (_destroyed) return;
  if (engine::GameObject* t = target.Get()) {
    if (!isShoot) StartRoutine(Shoot());
    // A target tagged as destroyed is given up here, without waiting for it to leave the trigger
    // volume.
    if (t->tag == diorama::kCastleDestroyed) MoveAgain();
  }
  if (curWaypointIndex < static_cast<int>(waypoints.size())) {
    engine::Vec3 waypoint = waypoints[static_cast<size_t>(curWaypointIndex)];
    transform().SetPosition(engine::MoveTowards(transform().position(), waypoint, Speed * engine::Time::deltaTime()));
    if (!EnemyTarget.Get()) transform().LookAt(waypoint);
    // After the last waypoint the index equals the list's size, so this block is skipped and the
    // tank stays where it is.
    if (engine::Distance(transform().position(), waypoint) < kWaypointReach) ++curWaypointIndex;
  }
  EnemyHp* hp = Enemy_Hp.Get();
  if (hp && hp->EnemyHP <= 0) {
    Speed = 0;
    _destroyed = true;
    engine::GameObject* body = _body.Get();
    engine::Vec3 at = body ? body->transform().position() : transform().position();
    world().Destroy(gameObject());
    SpawnEffect(world(), DestroyParticle, at, impactNormal_2, kExplosionSeconds, gameObject()->parent());
  }
}

engine::Routine TankEnemy::Shoot() {
  isShoot = true;
  co_await engine::Wait::Seconds(shootDelay);
  // The target is read again because it may have left or been destroyed during the delay. In that
  // case nothing is fired, but isShoot is still cleared below, so Update can start the next
  // sequence.
  if (engine::GameObject* t = target.Get(); t && bullet.build) {
    engine::GameObject* shell = world().Instantiate(bullet, gameObject()->parent());
    if (shell) {
      shell->transform().SetPosition(shootElement ? shootElement->position() : transform().position());
      shell->transform().SetRotation(engine::Quat::Identity());
      if (auto* homing = shell->GetComponent<HomingShell>()) homing->target = t->weak();
      if (auto* own = shell->GetComponent<EnemyBullet>()) own->twr = WeakSelf<TankEnemy>();
    }
    for (engine::ParticleEffect* fx : ShootFX)
      if (fx) fx->Play();
  }
  isShoot = false;
}

}  // namespace game
