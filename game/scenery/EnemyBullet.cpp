/*
 * Supplies the damage for HomingShell's hit, read live while the weak reference holds and
 * otherwise from the copy taken in Start.
 */
#include "game/scenery/EnemyBullet.h"

#include "game/scenery/TankEnemy.h"

namespace game {

void EnemyBullet::Start() {
  HomingShell::Start();
  if (const TankEnemy* shooter = twr.Get()) _shooterDamage = shooter->Creature_Damage;
}

int32_t EnemyBullet::Damage() const {
  if (const TankEnemy* shooter = twr.Get()) return shooter->Creature_Damage;
  return _shooterDamage;
}

}  // namespace game
