/*
 * Adds rotateSpeed times frame time, so 15 makes a full turn in 24 seconds.
 */
#include "game/scenery/RotateAroundZ.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void RotateAroundZ::Update() { transform().Rotate({0, 0, rotateSpeed * engine::Time::deltaTime()}); }

}  // namespace game
