/*
 * Scales the turn by frame time, so the speed holds at any frame rate.
 */
#include "game/scenery/FerrisWheel_Rotation.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace game {

void FerrisWheel_Rotation::Update() { transform().Rotate({0, 0, speed * engine::Time::deltaTime()}); }

}  // namespace game
