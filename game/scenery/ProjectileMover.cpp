/*
 * Moves by speed times frame time along the current forward, so turning the object bends its path.
 */
#include "game/scenery/ProjectileMover.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void ProjectileMover::Update() {
  engine::Transform& t = tr ? *tr : transform();
  t.SetPosition(t.position() + t.forward() * (speed * engine::Time::deltaTime()));
}

}  // namespace game
