#pragma once
// Sits on a unit's animated model and forwards its animation events to the unit:
// "AttackVFX", "Attack" and "DisableEntity".
#include "engine/scene/Component.h"

namespace game {

class Entity;

class EntityAnimator : public engine::Component {
 public:
  Entity* entity = nullptr;  // the owning unit, set in the scene

  void Awake() override;
  void AttackVFX();
  void Attack();
  void DisableEntity();
};

}  // namespace game
