#pragma once
// The on-screen hand that slides from one unit to another to show the merge gesture.
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class Entity;

class TutorialMergeHand : public engine::Component {
 public:
  float speed = 800;  // screen units per second, set in the scene
  Entity* firstEntity = nullptr;
  Entity* secondEntity = nullptr;
  engine::RectTransform* tr = nullptr;

  void Start() override;
  void Update() override;
  void SetSecondTarget(Entity* ent);
};

}  // namespace game
