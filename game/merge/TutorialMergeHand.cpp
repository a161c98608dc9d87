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

void TutorialMergeHand::SetSecondTarget(Entity* ent) {
  if (!firstEntity) return;
  secondEntity = ent;
  if (tr) {
    engine::Vec3 p = ScreenOf(firstEntity);
    MoveToScreenPoint(*tr, {p.x, p.y});
  }
}

void TutorialMergeHand::Update() {
  if (!secondEntity || !tr) return;
  engine::Vec3 goal = ScreenOf(secondEntity);
  engine::Vec2 at = ScreenCenter(*tr);
  engine::Vec3 next = engine::MoveTowards(engine::Vec3{at.x, at.y, goal.z}, goal, speed * engine::Time::deltaTime());
  MoveToScreenPoint(*tr, {next.x, next.y});
  if (engine::Distance(next, goal) < 0.1f && firstEntity) {
    engine::Vec3 p = ScreenOf(firstEntity);
    MoveToScreenPoint(*tr, {p.x, p.y});
  }
}

}  // namespace game
