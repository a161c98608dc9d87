/*
 * Moves and shrinks the picture along one progress value, then parks it under the pool's parent
 * and switches it off. Initialize must run once the picture is in place, because the start point
 * is read there, while the target is read anew each frame.
 */
#include "game/progression/FlyBonusEntity.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/UiPlacement.h"

namespace game {

void FlyBonusEntity::Initialize(engine::RectTransform* flightTarget) {
  time = 0;
  if (tr) startPos = ScreenCenter(*tr);
  target = flightTarget;
  // A reused picture starts at full size, not at the size its last flight ended with.
  transform().localScale = engine::Vec3::One();
}

void FlyBonusEntity::Update() {
  time += engine::Time::deltaTime() * flySpeed;
  if (tr && target) MoveToScreenPoint(*tr, startPos + (ScreenCenter(*target) - startPos) * std::clamp(time, 0.0f, 1.0f));
  // With sizeSpeedMultiplier 2, the scale is 0.5 at progress 0.25 and reaches 0 halfway through
  // the flight.
  float s = 1.0f - std::clamp(time * sizeSpeedMultiplier, 0.0f, 1.0f);
  transform().localScale = {s, s, s};
  if (time >= 1) {
    if (ObjectPooling* pool = ObjectPooling::Instante(); pool && pool->objectParent)
      transform().SetParent(&pool->objectParent->transform(), false);
    gameObject()->SetActive(false);
  }
}

}  // namespace game
