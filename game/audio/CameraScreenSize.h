#pragma once
// Fits the camera's field of view to the screen's aspect ratio when the camera is created:
// taller screens get a wider view, never narrower than `minSize`.
#include "engine/scene/Component.h"

namespace game {

// max(minSize, multiplier x (height / width x 10)); a screen without width gives minSize.
float FittedFieldOfView(float cameraSizeMultiplier, float minSize, int screenWidth, int screenHeight);

class CameraScreenSize : public engine::Component {
 public:
  float cameraSizeMultiplier = 1;  // set in the scene
  float minSize = 0;               // degrees; set in the scene

  void Awake() override;
};

}  // namespace game
