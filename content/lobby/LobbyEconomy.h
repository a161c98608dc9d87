#pragma once
// The lobby's economy on top of the game scene's HUD: the unit buy buttons with their price
// and advertisement looks, the advertising services, the first tutorial's wiring and, in a
// debug run, the testing controls (DebugMoneyInput, DebugSetMoneyButton,
// DebugAddEntityButton).
#include "engine/core/World.h"

namespace content {

// Finds the HUD objects the gameplay content made by their names (BuyFighterButton,
// BuyArcherButton, ChestButton, NoAdInfo, NoEmptyCellsInfo, BuyHand, StartFightHand,
// MergeHand, ...) and attaches and wires the lobby components to them. Services and
// bindings the gameplay content already made are kept as they are. Call right after
// BuildGameplay, inside the same scene build.
void BuildLobbyEconomy(engine::World& world);

}  // namespace content
