#pragma once
// One place of the enemy formation. For each kind, places are filled in ascending priority
// (the earlier place wins a tie); a priority below 1 keeps that kind out.
#include "engine/scene/Component.h"

namespace game {

class Entity;

class MergeEnemySlot : public engine::Component {
 public:
  int fighterPriority = 0;
  int archerPriority = 0;
  Entity* entity = nullptr;  // the unit placed here while a level is built
};

}  // namespace game
