#pragma once
// A homing shell whose damage is its shooter's `Creature_Damage`.
#include <cstdint>

#include "engine/scene/Weak.h"
#include "game/scenery/HomingShell.h"

namespace game {

class TankEnemy;

class EnemyBullet : public HomingShell {
 public:
  engine::Weak<TankEnemy> twr;  // the shooter

  void Start() override;

 protected:
  // The shooter's damage; once the shooter is gone, what it was when the shell started.
  int32_t Damage() const override;

 private:
  int32_t _shooterDamage = 0;
};

}  // namespace game
