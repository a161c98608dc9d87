/*
 * Flies the shell towards its target or, once the weak reference is empty, towards the last
 * position stored. A flight ends either on reaching that stored point or on touching the target,
 * and only the touch deals Damage(). Both ways go through End, whose flag stops further moves and
 * hits during the short wait before removal.
 */
#include "game/scenery/HomingShell.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/DioramaEffects.h"
#include "game/scenery/TimedDestroy.h"
#include "game/scenery/TowerHP.h"

namespace game {

void HomingShell::Start() {
  // With no target from the start, the shell ends where it is.
  engine::GameObject* t = target.Get();
  lastBulletPosition = t ? t->transform().position() : transform().position();
}

void HomingShell::Update() {
  if (_ended) return;
  float step = Speed * engine::Time::deltaTime();
  engine::Transform& self = transform();
  if (engine::GameObject* t = target.Get()) {
    engine::Vec3 goal = t->transform().position();
    self.LookAt(goal);
    self.SetPosition(engine::MoveTowards(self.position(), goal, step));
    lastBulletPosition = goal;
    return;
  }
  self.SetPosition(engine::MoveTowards(self.position(), lastBulletPosition, step));
  // The distance is compared squared, so 1e-10 means within 0.00001 units of the point.
  if ((self.position() - lastBulletPosition).SqrMagnitude() < kArrivedSqrDistance) {
    End();
    SpawnEffect(world(), impactParticle, self.position(), impactNormal, kImpactSeconds, gameObject()->parent());
  }
}

void HomingShell::OnTriggerEnter(engine::Component* other) {
  if (_ended || !other) return;
  engine::GameObject* t = target.Get();
  // Other colliders do not stop the shell, and once the target is gone no touch counts.
  if (!t || other->gameObject() != t) return;
  if (auto* hp = t->GetComponent<TowerHP>()) hp->Dmg_2(Damage());
  End();
  SpawnEffect(world(), impactParticle, transform().position(), impactNormal, kImpactSeconds, t);
}

void HomingShell::End() {
  _ended = true;
  TimedDestroy::Schedule(gameObject(), i);
}

}  // namespace game
