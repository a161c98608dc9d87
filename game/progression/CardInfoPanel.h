#pragma once
// The info panel of one card: the unit's picture, damage and health. A new card reads
// "Get it!" and, when closed, sends a small card flying to the collection button and, from
// level 3 on, offers a bonus unit one level lower; an old card reads "OK".
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CardInfoPanel : public engine::Component {
 public:
  static constexpr int kBonusFromLevel = 3;  // new cards of this level and above offer a bonus unit

  engine::GameObject* newCardTitle = nullptr;
  engine::Image* infoImg = nullptr;
  engine::GameObject* newCardParticle = nullptr;
  engine::Text* buttonText = nullptr;
  engine::Text* damageText = nullptr;
  engine::Text* healthText = nullptr;
  engine::Text* levelText = nullptr;  // optional: "LVL {0}" over the picture
  // The card shown.
  engine::SpriteId flyCardSprite;
  bool isNewCard = false;
  EntityType entityType = EntityType::Fighter;
  int entityLevel = 1;

  void ShowInfo(engine::SpriteId infoSprite, engine::SpriteId cardSprite, EntityType type, int level, int damage, int health,
                bool newCard);
  // The button's action.
  void CloseCardInfo();
};

}  // namespace game
