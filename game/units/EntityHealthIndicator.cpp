/*
 * Shows a bar over a unit while its current health is below its base health. SetTarget binds the
 * unit and hides the bar; Update then polls the unit, moves and fills the bar, and on the unit's
 * death drops the pointer and switches its own object off.
 */
#include "game/units/EntityHealthIndicator.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/UiPlacement.h"
#include "game/units/Entity.h"

namespace game {

void EntityHealthIndicator::Awake() {
  cam = engine::Camera::main();
  if (!tr) tr = engine::RectTransform::Of(gameObject());
}

void EntityHealthIndicator::SetTarget(Entity* ent) {
  if (indicator) indicator->SetActive(false);
  _entity = ent;
  PlaceOverUnit();
}

void EntityHealthIndicator::SetColor(engine::Color color) {
  if (img) img->color = color;
}

void EntityHealthIndicator::PlaceOverUnit() {
  if (!_entity || !tr) return;
  if (!cam) cam = engine::Camera::main();
  if (!cam) return;
  engine::Vec3 p = cam->WorldToScreenPoint(_entity->transform().position() + engine::Vec3::Up() * kHeightAboveUnit);
  MoveToScreenPoint(*tr, {p.x, p.y});
}

void EntityHealthIndicator::Update() {
  if (!_entity) return;
  if (_entity->currentHealth < _entity->health) {
    if (indicator) indicator->SetActive(true);
    PlaceOverUnit();
    // 30 of 120 health fills 0.25 of the bar; without the casts, integer division would give 0.
    if (img) img->fillAmount = static_cast<float>(_entity->currentHealth) / static_cast<float>(_entity->health);
  } else if (indicator) {
    indicator->SetActive(false);
  }
  if (_entity->isDeath) {
    _entity = nullptr;
    gameObject()->SetActive(false);
  }
}

}  // namespace game
