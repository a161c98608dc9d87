#pragma once
// A shell fired by the diorama's own tank. When it reaches a castle, a building or an enemy
// body, everything of that kind along the muzzle's line of fire is hit: each hit gets an
// impact effect (next to the shell, under its parent), castles and enemy bodies lose the
// tank's damage, and the shell is gone.
#include <cstdint>

#include "engine/core/World.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

class BulletTank : public engine::Component {
 public:
  static constexpr float kRayLength = 1000;
  static constexpr float kImpactSeconds = 2;

  engine::Prefab impactParticle;              // effect template
  engine::Transform* ShootElement = nullptr;  // the muzzle: the line of fire starts there, along its forward
  int32_t TankDamage = 0;                     // 10 once started

  void Start() override;
  void OnTriggerEnter(engine::Component* other) override;
  void Hit_2();

  bool spent() const { return _spent; }

 private:
  bool _spent = false;  // has hit: it is gone at the end of the frame and hits nothing more
};

}  // namespace game
