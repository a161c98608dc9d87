/*
 * Moves a pooled icon in a straight line from just above one anchor to another while shrinking it
 * to nothing. One progress value gates the work: Awake parks it at 1 so that Update does nothing,
 * Initialized rewinds it to 0, and on reaching 1 the object goes back under the pool's parent and
 * is hidden.
 */
#include "game/skills/FlyingSkill.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ObjectPooling.h"

namespace game {

void FlyingSkill::Awake() {
  time = 1;
  if (!tr) tr = engine::RectTransform::Of(gameObject());
}

void FlyingSkill::Initialized(engine::RectTransform* firstAnchor, engine::RectTransform* secondAnchor, engine::SpriteId sprite) {
  time = 0;
  spawnPosition = (firstAnchor ? firstAnchor->canvasPosition() : engine::Vec2{0, 0}) + engine::Vec2{0, kRise};
  finalAnchor = secondAnchor;
  if (img) img->sprite = sprite;
  if (tr) {
    tr->SetCanvasPosition(spawnPosition);
    transform().localScale = {1, 1, 1};
  }
}

void FlyingSkill::Update() {
  if (time >= 1) return;
  float s = engine::Clamp01(time);
  transform().localScale = {1 - s, 1 - s, 1 - s};
  if (tr) {
    // The goal is read again on each frame, so a target that moves is still met; without a target
    // the icon shrinks in place.
    engine::Vec2 goal = finalAnchor ? finalAnchor->canvasPosition() : spawnPosition;
    tr->SetCanvasPosition(spawnPosition + (goal - spawnPosition) * s);
  }
  time += engine::Time::fixedDeltaTime() * flySpeed;
  if (time >= 1) OnAnimationEnd();
}

void FlyingSkill::OnAnimationEnd() {
  if (ObjectPooling* pool = ObjectPooling::Instante(); pool && pool->objectParent)
    transform().SetParent(&pool->objectParent->transform(), true);
  gameObject()->SetActive(false);
}

}  // namespace game
