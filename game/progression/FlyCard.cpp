/*
 * Holds the card still, glides it to the target and returns it to the pool, all on one progress
 * value. Initialize fixes the start point, so the card must be placed before it.
 */
#include "game/progression/FlyCard.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/UiPlacement.h"

namespace game {

void FlyCard::Initialize(engine::RectTransform* flightTarget) {
  time = 0;
  if (tr) startPos = ScreenCenter(*tr);
  target = flightTarget;
}

void FlyCard::Update() {
  time += engine::Time::deltaTime() * flySpeed;
  if (time > stayTime && tr && target) {
    float f = std::clamp(time - stayTime, 0.0f, 1.0f);
    MoveToScreenPoint(*tr, startPos + (ScreenCenter(*target) - startPos) * f);
  }
  // With stayTime 0.5 and flySpeed 2, the card waits 0.25 seconds, glides for 0.5 and ends at
  // progress 1.5.
  if (time >= stayTime + 1) {
    if (ObjectPooling* pool = ObjectPooling::Instante(); pool && pool->objectParent)
      transform().SetParent(&pool->objectParent->transform(), false);
    gameObject()->SetActive(false);
  }
}

}  // namespace game
