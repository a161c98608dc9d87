#pragma once
// Turns a vehicle's four wheels about their own x axes while the vehicle moves: forward
// when it moves along its base's forward axis, backward otherwise.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

class WheelsRotate : public engine::Component {
 public:
  static constexpr float kMinMove = 0.01f;  // world units per frame that count as moving

  float SpeedRotate = 0;  // degrees per second; set in the scene
  engine::Transform* Wheel_Front_L = nullptr;
  engine::Transform* Wheel_Front_R = nullptr;
  engine::Transform* Wheel_Back_L = nullptr;
  engine::Transform* Wheel_Back_R = nullptr;
  engine::Transform* RotationBase = nullptr;  // this object when not set

  void Start() override;
  void Update() override;

 private:
  engine::Vec3 OldPosition;
  engine::Vec3 NewPosition;
};

}  // namespace game
