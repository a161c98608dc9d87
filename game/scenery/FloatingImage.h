#pragma once
// Bobs an object up and down on a sine of the game time while its scale pulses between two
// bounds. On a UI object the height is its anchored position's y.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class FloatingImage : public engine::Component {
 public:
  float floatAmplitude = 0.5f;
  float floatFrequency = 1;  // radians per second of game time
  float scaleSpeed = 1;      // scale units per second
  float maxScale = 1.5f;
  float minScale = 0.5f;

  void Start() override;
  void Update() override;

  bool isScalingUp() const { return scalingUp; }

 private:
  engine::RectTransform* _rect = nullptr;
  engine::Vec3 initialPosition;
  engine::Vec3 initialScale;
  bool scalingUp = true;
};

}  // namespace game
