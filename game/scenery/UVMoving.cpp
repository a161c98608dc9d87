/*
 * Compares the vehicle's position with that of the last frame and, if it moved enough, shifts the
 * texture's y offset. The amount depends on time and scrollSpeed, not on distance; the movement
 * gives only the sign.
 */
#include "game/scenery/UVMoving.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/scenery/SceneryMath.h"

namespace game {

void UVMoving::Start() {
  rend = gameObject()->GetComponent<engine::Renderer>();
  // The vehicle has not moved yet: the first frame compares with where it starts.
  if (MainObject) OldPosition = MainObject->position();
}

void UVMoving::Update() {
  if (!MainObject) return;
  NewPosition = MainObject->position();
  engine::Vec3 d = NewPosition - OldPosition;
  if (d.Magnitude() > kMinMove && rend) {
    const engine::Transform& base = RotationBase ? *RotationBase : *MainObject;
    float s = ForwardSign(base.rotation(), d);
    engine::Material& m = rend->material();
    m.mainTextureOffset = {0, m.mainTextureOffset.y + s * engine::Time::deltaTime() * scrollSpeed};
  }
  // Stored even when the step was too small to scroll, so tiny steps do not add up.
  OldPosition = NewPosition;
}

}  // namespace game
