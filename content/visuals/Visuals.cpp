#include "content/visuals/Visuals.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "engine/physics/Physics.h"
#include "game/merge/MergeSlot.h"
#include "game/progression/UiPlacement.h"
#include "game/units/Entity.h"
#include "game/units/EntityHealthIndicator.h"

namespace content {

art::UnitPose PoseOfState(std::string_view state) {
  if (state == "Move") return art::UnitPose::Walk;
  if (state == "Attack") return art::UnitPose::Attack;
  if (state == "Die") return art::UnitPose::Death;
  if (state == "MergeHide") return art::UnitPose::MergeHide;
  return art::UnitPose::Idle;  // "Idle", "MergeIdle"
}

void UnitVisual::OnEnable() {
  engine::Renderer::OnEnable();
  // A unit coming out of the pool starts with no hit showing.
  _lastHealth = -1;
  flash = 0;
  popups.clear();
  Follow(0);
}

void UnitVisual::LateUpdate() { Follow(engine::Time::deltaTime()); }

void UnitVisual::Follow(float dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  if (entity) {
    kind = entity->entityType == game::EntityType::Archer ? art::UnitKind::Archer : art::UnitKind::Fighter;
    level = std::clamp(entity->entityLevel, 1, 10);
    side = entity->isEnemy ? art::UnitSide::Enemy : art::UnitSide::Player;
    // Hits: health lost since the last frame, in a fight (a reset between fights is none).
    const game::GameController* gc = game::GameController::Instante();
    bool fighting = gc && gc->gameState == game::GameState::Fight;
    if (fighting && _wasFighting && _lastHealth >= 0 && entity->currentHealth < _lastHealth) {
      flash = 1;
      popups.push_back({_lastHealth - entity->currentHealth, 0});
      if (popups.size() > 3) popups.erase(popups.begin());
    }
    _wasFighting = fighting;
    _lastHealth = entity->currentHealth;
  }
  if (animator && animator->controller) {
    pose = PoseOfState(animator->currentState());
    phase = animator->normalizedTime();
  }
  flash = std::max(0.0f, flash - dt / kFlashSeconds);
  for (Popup& p : popups) p.age += dt;
  popups.erase(std::remove_if(popups.begin(), popups.end(), [](const Popup& p) { return p.age >= kPopupSeconds; }), popups.end());
}

void HealthBarPlacement::LateUpdate() {
  if (!bar || !bar->target() || !bar->tr) return;
  // A bar is shown only while its unit is hurt; a hidden one needs no place.
  if (bar->indicator && !bar->indicator->activeSelf()) return;
  game::Entity* unit = bar->target();
  if (unit != _unit) {
    _unit = unit;
    _visual = unit->gameObject()->GetComponentInChildren<UnitVisual>();
  }
  const UnitVisual* visual = _visual;
  if (!visual) return;
  engine::Camera* cam = bar->cam ? bar->cam : engine::Camera::main();
  if (!cam) return;
  // The figure is drawn upright on the screen, visual->height world units tall measured
  // across the view at its feet: the bar goes that far over the feet, plus a gap.
  engine::Vec3 feet = unit->transform().position();
  engine::Vec3 at = cam->WorldToScreenPoint(feet);
  engine::Vec3 side = cam->WorldToScreenPoint(feet + cam->transform().right());
  if (!(at.z > 0) || !(side.z > 0)) return;
  float ppu = std::hypot(side.x - at.x, side.y - at.y);
  float scale = std::fabs(visual->transform().lossyScale().y);
  float up = (visual->height * scale + kGapAboveUnit) * ppu;
  if (std::isfinite(up)) game::MoveToScreenPoint(*bar->tr, {at.x, at.y + up});
}

void SlotBody::LateUpdate() {
  if (!body || !slot) return;
  bool occupied = slot->entity != nullptr;
  if (body->enabled() != occupied) body->SetEnabled(occupied);
}

engine::Prefab EffectPrefab(std::string name, EffectLook look, float duration, float size, engine::Color color, EffectEnd end) {
  return engine::Prefab{name, [name, look, duration, size, color, end](engine::World& w) {
                          engine::GameObject* go = w.CreateGameObject(name);
                          auto* fx = go->AddComponent<EffectVisual>();
                          fx->kind = look;
                          fx->duration = duration;
                          fx->size = size;
                          fx->color = color;
                          fx->deactivateOnEnd = end == EffectEnd::SwitchesOff;
                          return go;
                        }};
}

}  // namespace content
