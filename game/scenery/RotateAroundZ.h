#pragma once
// Turns an object about its own z axis.
#include "engine/scene/Component.h"

namespace game {

class RotateAroundZ : public engine::Component {
 public:
  float rotateSpeed = 15;  // degrees per second

  void Update() override;
};

}  // namespace game
