#pragma once
// Turns a wheel about its own z axis.
#include "engine/scene/Component.h"

namespace game {

class FerrisWheel_Rotation : public engine::Component {
 public:
  float speed = 0;  // degrees per second; set in the scene

  void Update() override;
};

}  // namespace game
