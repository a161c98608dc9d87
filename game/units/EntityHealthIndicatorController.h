#pragma once
// Hands out one health bar per unit of both armies when a fight starts and takes them all
// back when the room's result is shown.
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class EntityHealthIndicator;

class EntityHealthIndicatorController : public engine::Component {
 public:
  engine::GameObject* parent = nullptr;  // UI container of the bars during a fight
  engine::Color playerColor{0, 1, 0, 1};
  engine::Color enemyColor{1, 0, 0, 1};
  std::vector<EntityHealthIndicator*> allIndicators;

  void SpawnIndicators();
  EntityHealthIndicator* SpawnIndicator();
  void DisableIndicators();
};

}  // namespace game
