#pragma once
// Spins a propeller about its own y axis.
#include "engine/scene/Component.h"

namespace game {

class PropellersRotate : public engine::Component {
 public:
  float SpeedRotate = 0;  // degrees per second; set in the scene

  void Update() override;
};

}  // namespace game
