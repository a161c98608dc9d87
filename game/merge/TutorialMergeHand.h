#pragma once
// The on-screen hand that slides from one unit to another to show the merge gesture.
#include "engine/math/Math.h"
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
  // Only while secondEntity is set: slides toward its screen point by at most speed x frame
  // time, and jumps back to firstEntity's once within 0.1 of it.
  void Update() override;
  // Starts the gesture toward `ent` from firstEntity (nothing without a firstEntity).
  void SetSecondTarget(Entity* ent);

  // The hand's place: screen pixels and the depth of the point it shows.
  engine::Vec3 position() const { return _position; }

 private:
  void JumpTo(engine::Vec3 screenPoint);
  engine::Vec3 _position{0, 0, 0};
};

}  // namespace game
