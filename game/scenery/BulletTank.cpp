/*
 * Turns a touch on a tagged object into a ray cast from the muzzle that strikes the tagged
 * colliders along it. The touch is only the signal: what gets hit comes from the ray, not from the
 * collider that was touched. Once the ray has struck something, _spent makes later touches do
 * nothing.
 */
#include "game/scenery/BulletTank.h"

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/DioramaEffects.h"
#include "game/scenery/DioramaTags.h"
#include "game/scenery/EnemyHp.h"
#include "game/scenery/TowerHP.h"

namespace game {

namespace {
bool IsStructureOrEnemy(const std::string& tag) {
  return tag == diorama::kCastle || tag == diorama::kEnemyBug || tag == diorama::kBuilding;
}
}  // namespace

void BulletTank::Start() { TankDamage = 10; }

void BulletTank::OnTriggerEnter(engine::Component* other) {
  if (_spent || !other || !other->gameObject()) return;
  if (IsStructureOrEnemy(other->gameObject()->tag)) Hit_2();
}

void BulletTank::Hit_2() {
  if (_spent || !ShootElement) return;
  engine::Ray ray{ShootElement->position(), ShootElement->forward()};
  for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, kRayLength)) {
    if (!hit.collider || !hit.collider->gameObject()) continue;
    engine::GameObject* struck = hit.collider->gameObject();
    const std::string& tag = struck->tag;
    if (!IsStructureOrEnemy(tag)) continue;
    // Set inside the loop and not tested there, so the remaining hits of this cast still count. A
    // ray that finds nothing tagged leaves the shell alive for a later touch.
    _spent = true;
    world().Destroy(gameObject());
    SpawnEffect(world(), impactParticle, hit.point, hit.normal, kImpactSeconds, gameObject()->parent());
    if (tag == diorama::kCastle) {
      if (auto* hp = struck->GetComponent<TowerHP>()) hp->Dmg_2(TankDamage);
    } else if (tag == diorama::kEnemyBug) {
      if (auto* hp = struck->GetComponent<EnemyHp>()) hp->Dmg(TankDamage);
    }
  }
}

}  // namespace game
