/*
 * Flies a pooled HUD picture to its target. OnEnable holds it still at zero scale, the StartMove
 * operation releases it, and Fly then moves it from the physics steps or, while time is stopped,
 * from the frames.
 */
#include "game/progression/FlyingReward.h"

#include "engine/core/Time.h"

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
  // Before the first Start _rect is null, so the first switch-on leaves the scale alone.
  if (_rect) transform().localScale = engine::Vec3::Zero();
  currentSpeed = speed * engine::Random::Range(0.8f, 1.2f);
}

void FlyingReward::FixedUpdate() { Fly(1, true); }

void FlyingReward::Update() {
  if (engine::Time::timeScale() > 0) return;  // the physics steps carry the flight
  float step = engine::Time::fixedDeltaTime();
  if (step > 0) Fly(engine::Time::unscaledDeltaTime() / step, false);  // looks only: no pay-out
}

void FlyingReward::Fly(float steps, bool mayLand) {
  if (!canMove || !_rect || !target || !(steps > 0)) return;
  engine::Vec2 at = ScreenCenter(*_rect);
  engine::Vec2 goal = ScreenCenter(*target);
  engine::Vec2 d = goal - at;
  float length = d.Length();
  float reach = currentSpeed * steps;
  // Clamping to the goal prevents overshoot: 100 pixels away with a reach of 40 it moves 40.
  engine::Vec2 next = length <= reach ? goal : at + d * (reach / length);
  MoveToScreenPoint(*_rect, next);
  if (mayLand && (goal - next).Length() <= kLandingDistance) {
    gameObject()->SetActive(false);
    Land();
  }
}

}  // namespace game
