#pragma once
// Moves an object straight along its forward direction.
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

class ProjectileMover : public engine::Component {
 public:
  float speed = 0;                  // world units per second; set in the scene
  engine::Transform* tr = nullptr;  // the moved object; this object's own when not set

  void Update() override;
};

}  // namespace game
