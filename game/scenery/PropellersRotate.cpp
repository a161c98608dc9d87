/*
 * Adds a y turn scaled by frame time, so the frame rate does not matter.
 */
#include "game/scenery/PropellersRotate.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void PropellersRotate::Update() { transform().Rotate({0, SpeedRotate * engine::Time::deltaTime(), 0}); }

}  // namespace game
