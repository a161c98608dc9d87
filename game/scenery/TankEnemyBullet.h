#pragma once
// The enemy tanks' homing shell, with its own damage.
#include <cstdint>

#include "game/scenery/HomingShell.h"

namespace game {

class TankEnemyBullet : public HomingShell {
 public:
  int32_t TankEnemyDamage = 10;

 protected:
  int32_t Damage() const override { return TankEnemyDamage; }
};

}  // namespace game
