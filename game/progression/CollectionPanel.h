#pragma once
// The card collection: one card per unit kind and level, listed one kind at a time, locked
// cards shown as "???", the count of opened cards, and badges for kinds with new cards not
// yet seen. The component sits on the lobby's collection button; `panel` is the screen.
#include <string>
#include <vector>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class CardInfoPanel;
class CollectionCard;

class CollectionPanel : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;  // the screen object
  engine::GameObject* fighterCollection = nullptr;
  engine::GameObject* archerCollection = nullptr;
  engine::GameObject* fighterKnob = nullptr;  // badges on the two tab buttons
  engine::GameObject* archerKnob = nullptr;
  engine::GameObject* cardsKnob = nullptr;  // badge on the collection button
  engine::Text* fighterKnobText = nullptr;
  engine::Text* archerKnobText = nullptr;
  engine::Text* openedCardsInfo = nullptr;
  CardInfoPanel* cardInfoPanel = nullptr;
  engine::Image* fighterBtn = nullptr;  // tab button images
  engine::Image* archerBtn = nullptr;
  engine::SpriteId fighterActive, fighterUnactive, archerActive, archerUnactive;  // tab sprites
  std::vector<CollectionCard*> allCollectionCards;

  // Opens the level-1 cards of both kinds the first time, then shows the button's badge.
  void Awake() override;
  void OnEnable() override;

  // Opens the info panel of the card of this kind and level with the unit's damage and
  // health; a card missing from the collection logs "Missing collection card: {0}LVL{1}".
  void ShowCardInfo(EntityType type, int entityLevel, bool isNewCard);
  // Only while the board accepts input.
  void OpenCollectionPanel();
  void CloseCollectionPanel();
  void OpenFighterCollection();
  void OpenArcherCollection();
  // Clears the counter of the kind on show, writes the counters into the tab badges, shows
  // each badge while its counter is 1 or more, and refreshes the top panel.
  void UpdateKnob();
  void UpdateCardsKnob();
  void UpdateTotalOpenedCards();

  // The card of that kind and level, or null.
  CollectionCard* FindCard(EntityType type, int entityLevel) const;
};

}  // namespace game
