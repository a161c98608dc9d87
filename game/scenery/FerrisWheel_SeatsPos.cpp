/*
 * Works in LateUpdate so that a wheel turned in Update is already in place; without a parent it
 * does nothing.
 */
#include "game/scenery/FerrisWheel_SeatsPos.h"

#include "engine/scene/Transform.h"
#include "game/scenery/SceneryMath.h"

namespace game {

void FerrisWheel_SeatsPos::LateUpdate() {
  engine::Transform& t = transform();
  if (!t.parent()) return;
  t.localRotation = FromToRotation(-t.parent()->up(), -engine::Vec3::Up());
}

}  // namespace game
