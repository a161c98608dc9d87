#pragma once
// The card collection screen (only what the board and the HUD use so far: the screen
// object and opening a card's info).
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class GameObject;
}

namespace game {

class CollectionPanel : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;  // the screen object

  // Shows the info of the card of this kind and level; a missing card logs
  // "Missing collection card: {0}LVL{1}".
  void ShowCardInfo(EntityType type, int entityLevel, bool isNewCard);
};

}  // namespace game
