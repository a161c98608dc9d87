#pragma once
// A track or belt whose texture scrolls while its vehicle moves: forward when the vehicle
// moves along its base's forward axis, backward otherwise.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace game {

class UVMoving : public engine::Component {
 public:
  static constexpr float kMinMove = 0.01f;  // world units per frame that count as moving

  float scrollSpeed = 0;                      // texture units per second; set in the scene
  float offset = 0;                           // set in the scene (unused by the scroll)
  engine::Transform* MainObject = nullptr;    // the moving vehicle
  engine::Transform* RotationBase = nullptr;  // its forward axis defines forward

  void Start() override;
  void Update() override;

 private:
  engine::Renderer* rend = nullptr;
  engine::Vec3 OldPosition;
  engine::Vec3 NewPosition;
};

}  // namespace game
