#pragma once
// One card of the collection: a unit kind and level. An open card shows the unit's damage
// and health; a locked one shows "???" under its cover.
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Entity;

// The idle pooled unit of that kind and level, looked at without taking it; null when the
// pool or the entry is missing.
Entity* IdlePooledUnit(EntityType type, int level);

class CollectionCard : public engine::Component {
 public:
  static constexpr const char* kLockedText = "???";

  EntityType entityType = EntityType::Fighter;  // design-time
  int entityLevel = 1;                          // design-time, 1..MAX_ENTITY_LEVEL
  engine::SpriteId infoSprite;                  // shown in the info panel and the bonus panel
  engine::SpriteId flyCardSprite;               // the small card that flies to the collection button
  engine::GameObject* lockedPanel = nullptr;    // covers a locked card
  engine::Text* damageText = nullptr;
  engine::Text* healthText = nullptr;

  void OnEnable() override;

  // Open: the unit's damage and health, cover hidden. Locked: "???" twice, cover shown.
  void UpdateState();
  // Opens the info panel for this card (not as a new card).
  void OnClick();
};

}  // namespace game
