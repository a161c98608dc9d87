#pragma once
// Testing control: adds a unit of a chosen kind and level to the first free board slot,
// without the arrival effect, and saves.
#include <cstdint>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace game {

class DebugAddEntity : public engine::Component {
 public:
  EntityType entityType = EntityType::Fighter;  // set in the scene
  int32_t entityLevel = 1;                      // set in the scene

  // A full board or a level above the maximum is refused by the board with its log line.
  void AddEntity();
};

}  // namespace game
