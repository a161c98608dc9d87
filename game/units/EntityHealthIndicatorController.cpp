/*
 * Takes health bars from the pool for the units of the GameController's two armies and keeps them
 * in allIndicators, the list that DisableIndicators walks to hand them back.
 */
#include "game/units/EntityHealthIndicatorController.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/ObjectPooling.h"
#include "game/units/EntityHealthIndicator.h"

namespace game {

void EntityHealthIndicatorController::SpawnIndicators() {
  GameController* gc = GameController::Instante();
  if (!gc) return;
  auto spawn = [this](const std::vector<Entity*>& army, engine::Color color) {
    for (Entity* unit : army) {
      EntityHealthIndicator* bar = SpawnIndicator();
      // Ends only this army's loop; the call for the other army still runs.
      if (!bar) return;
      bar->SetColor(color);
      bar->SetTarget(unit);
    }
  };
  spawn(gc->playerArmy, playerColor);
  spawn(gc->enemyArmy, enemyColor);
}

EntityHealthIndicator* EntityHealthIndicatorController::SpawnIndicator() {
  ObjectPooling* pool = ObjectPooling::Instante();
  engine::GameObject* go = pool ? pool->GetObject("HealthIndicator", true) : nullptr;
  if (!go) return nullptr;
  if (parent) go->transform().SetParent(&parent->transform(), false);
  EntityHealthIndicator* bar = go->GetComponent<EntityHealthIndicator>();
  if (bar) allIndicators.push_back(bar);
  return bar;
}

void EntityHealthIndicatorController::DisableIndicators() {
  ObjectPooling* pool = ObjectPooling::Instante();
  for (EntityHealthIndicator* bar : allIndicators) {
    engine::GameObject* go = bar->gameObject();
    // Moved back under the pool's parent so that the fight's UI container no longer holds the bar.
    if (pool && pool->objectParent) go->transform().SetParent(&pool->objectParent->transform(), false);
    go->SetActive(false);
  }
  // Emptied so that a second call cannot switch off bars the pool has since handed out again.
  allIndicators.clear();
}

}  // namespace game
