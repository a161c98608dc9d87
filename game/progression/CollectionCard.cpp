/*
 * Shows a card's state from the saved open flag and reads its figures from an idle pooled unit.
 * UpdateState runs on each activation, so a card opened while the collection was hidden is right
 * when it next appears.
 */
#include "game/progression/CollectionCard.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/CollectionKeys.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/UIController.h"
#include "game/units/Entity.h"

namespace game {

Entity* IdlePooledUnit(EntityType type, int level) {
  ObjectPooling* pool = ObjectPooling::Instante();
  engine::GameObject* go = pool ? pool->GetObject(UnitKey(type, level), false) : nullptr;
  return go ? go->GetComponent<Entity>() : nullptr;
}

void CollectionCard::OnEnable() { UpdateState(); }

void CollectionCard::UpdateState() {
  bool open = IsCardOpen(entityType, entityLevel);
  std::string damage = kLockedText, health = kLockedText;
  if (open) {
    // Only open cards touch the pool; an open card with no pooled unit shows 0 for both figures.
    Entity* unit = IdlePooledUnit(entityType, entityLevel);
    damage = std::to_string(unit ? unit->damage : 0);
    health = std::to_string(unit ? unit->health : 0);
  }
  if (damageText) damageText->text = damage;
  if (healthText) healthText->text = health;
  if (lockedPanel) lockedPanel->SetActive(!open);
}

void CollectionCard::OnClick() {
  if (UIController* ui = UIController::Instante(); ui && ui->collectionPanel)
    ui->collectionPanel->ShowCardInfo(entityType, entityLevel, false);
}

}  // namespace game
