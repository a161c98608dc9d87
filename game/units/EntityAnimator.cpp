/*
 * Registers three operation names at Awake and passes each call on to the entity, doing nothing
 * while no entity is set.
 */
#include "game/units/EntityAnimator.h"

#include "game/units/Entity.h"

namespace game {

void EntityAnimator::Awake() {
  RegisterOperation("AttackVFX", [this] { AttackVFX(); });
  RegisterOperation("Attack", [this] { Attack(); });
  RegisterOperation("DisableEntity", [this] { DisableEntity(); });
}

void EntityAnimator::AttackVFX() {
  if (entity) entity->AttackVFX();
}
void EntityAnimator::Attack() {
  if (entity) entity->Attack();
}
void EntityAnimator::DisableEntity() {
  if (entity) entity->DisableEntity();
}

}  // namespace game
