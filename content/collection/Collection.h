#pragma once
// The card collection and the bonus units on top of the game scene's HUD: the collection
// screen (CollectionPanel) with its tabs (FighterTab, ArcherTab), the 20 cards
// (Card_FighterLVL1..Card_ArcherLVL10) and its close button (CollectionCloseButton); the
// card info panel (CardInfoPanel, CardInfoButton); the bonus-unit offer (BonusEntityPanel,
// BonusGetItButton, BonusNoThanksButton); the lobby's parked-offer buttons
// (BonusFighterButton, BonusArcherButton); and the pool entries "FlyCard" and
// "FlyBonusEntity".
#include "engine/core/World.h"

namespace content {

// Finds the HUD the gameplay content made ("HUD", "LobbyPanel", "CollectionButton",
// "LeftAdEntity", "RightAdEntity") and the services it needs (UIController, ObjectPooling),
// builds the collection under the HUD canvas and wires it to the collection button. Does
// nothing without a HUD. Call inside the game scene's build, after the gameplay content.
void BuildCollection(engine::World& world);

}  // namespace content
