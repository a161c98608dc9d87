#pragma once
// Spawns copies of a template at this object on a timer; each copy is destroyed a while
// later.
#include "engine/core/World.h"
#include "engine/scene/Component.h"

namespace game {

class ObjectInstance : public engine::Component {
 public:
  engine::Prefab objectTemplate;  // set in the scene
  bool Repeating = true;
  float RepeatTime = 2;        // seconds between copies
  float StartTime = 0;         // seconds before the first copy
  float DestroyTimeDelay = 2;  // seconds each copy lives
  // Where the copies live (so they show and hide with their scenery); the scene root when
  // not set.
  engine::GameObject* copyParent = nullptr;

  void Start() override;
  // One copy at this object's position; returns it (null without a template).
  engine::GameObject* RepeatInstance();
};

}  // namespace game
