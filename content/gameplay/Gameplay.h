#pragma once
// The game scene's gameplay content and the queries the scenario runner needs about it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine::json {
class Writer;
}

namespace content {

enum class EffectLook : uint8_t;  // content/visuals/Visuals.h

// Builds every game-scene object that sits between the balance broadcaster (created first)
// and the save loader (created last), so their start order hands out the balance table
// before the save record.
void BuildGameplay(engine::World& world);

// Writes the game's state-dump fields as members of the object `w` has open
// ("gameState":"Lobby","moneyCount":...).
void WriteGameState(engine::World& world, engine::json::Writer& w);
// The same members as text, each starting with a comma (",\"gameState\":\"Lobby\",...").
void AppendGameState(engine::World& world, std::string& json);

// "Lobby", "Fight", "Result", or "" when there is no game controller.
std::string CurrentGameState(engine::World& world);

// The screen point (pixels, bottom-left origin) of merge-board slot `index`; false when
// there is no such slot.
bool BoardSlotScreenPoint(engine::World& world, int index, engine::Vec2& out);

// Where a board slot and the unit on it appear on screen (pixels, bottom-left origin).
struct SlotOnScreen {
  struct Unit {
    std::string type;
    int level = 0;
    engine::Vec2 screen;
  };
  int index = 0;
  engine::Vec2 screen;
  std::optional<Unit> unit;
};
// The 15 merge-board slots with the unit each holds.
std::vector<SlotOnScreen> BoardSlotsOnScreen(engine::World& world);
// The enemy side's slots with the enemy standing on each (one that has walked off its slot,
// in a fight, is not listed on it).
std::vector<SlotOnScreen> EnemySlotsOnScreen(engine::World& world);

}  // namespace content
