#include "game/progression/FlyingReward.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/UiPlacement.h"

namespace game {

void FlyingReward::Start() {
  _rect = engine::RectTransform::Of(gameObject());
  target = FindTarget();
}

void FlyingReward::OnEnable() {
  if (!HasOperation("StartMove")) RegisterOperation("StartMove", [this] { StartMove(); });
  canMove = false;
  if (_rect) transform().localScale = engine::Vec3::Zero();
  currentSpeed = speed * engine::Random::Range(0.8f, 1.2f);
}

void FlyingReward::FixedUpdate() {
  if (!canMove || !_rect || !target) return;
  engine::Vec2 at = ScreenCenter(*_rect);
  engine::Vec2 goal = ScreenCenter(*target);
  engine::Vec2 d = goal - at;
  float length = d.Length();
  engine::Vec2 next = length <= currentSpeed ? goal : at + d * (currentSpeed / length);
  MoveToScreenPoint(*_rect, next);
  if ((goal - next).Length() <= kLandingDistance) {
    gameObject()->SetActive(false);
    Land();
  }
}

}  // namespace game
