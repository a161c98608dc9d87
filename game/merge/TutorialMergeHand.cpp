/*
 * Loops a hand from one unit's screen point to another's. SetSecondTarget puts it at the start,
 * and Update then slides it and restarts it on arrival; firstEntity has to be set beforehand, or
 * the call is ignored.
 */
#include "game/merge/TutorialMergeHand.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/UiPlacement.h"
#include "game/units/Entity.h"

namespace game {

namespace {
engine::Vec3 ScreenOf(const Entity* e) {
  engine::Camera* cam = engine::Camera::main();
  return cam ? cam->WorldToScreenPoint(e->transform().position()) : engine::Vec3{};
}
}  // namespace

void TutorialMergeHand::Start() { tr = engine::RectTransform::Of(gameObject()); }

void TutorialMergeHand::JumpTo(engine::Vec3 screenPoint) {
  _position = screenPoint;
  if (!tr) tr = engine::RectTransform::Of(gameObject());
  if (tr) MoveToScreenPoint(*tr, {screenPoint.x, screenPoint.y});
}

void TutorialMergeHand::SetSecondTarget(Entity* ent) {
  if (!firstEntity) return;
  secondEntity = ent;
  JumpTo(ScreenOf(firstEntity));
}

void TutorialMergeHand::Update() {
  if (!secondEntity) return;
  // Projected anew each frame, so the goal follows a moving unit or camera; at speed 800 a frame
  // of 0.02 s covers up to 16 units.
  engine::Vec3 goal = ScreenOf(secondEntity);
  JumpTo(engine::MoveTowards(_position, goal, speed * engine::Time::deltaTime()));
  if (engine::Distance(_position, goal) < 0.1f && firstEntity) JumpTo(ScreenOf(firstEntity));
}

}  // namespace game
