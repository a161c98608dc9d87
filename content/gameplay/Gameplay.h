#pragma once
// The game scene's gameplay content and the queries the scenario runner needs about it.
#include <string>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace content {

// Builds every game-scene object that sits between the balance broadcaster (created first)
// and the save loader (created last), so their start order hands out the balance table
// before the save record.
void BuildGameplay(engine::World& world);

// Appends the game's state-dump fields as JSON members, each starting with a comma
// (",\"gameState\":\"Lobby\",...").
void AppendGameState(engine::World& world, std::string& json);

// "Lobby", "Fight", "Result", or "" when there is no game controller.
std::string CurrentGameState(engine::World& world);

// The screen point (pixels, bottom-left origin) of merge-board slot `index`; false when
// there is no such slot.
bool BoardSlotScreenPoint(engine::World& world, int index, engine::Vec2& out);

}  // namespace content
