/*
 * Sets the camera's field of view once, in Awake, so later screen size changes are not followed.
 */
#include "game/audio/CameraScreenSize.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

namespace game {

float FittedFieldOfView(float cameraSizeMultiplier, float minSize, int screenWidth, int screenHeight) {
  if (screenWidth <= 0) return minSize;
  // With multiplier 4 and minSize 60, a 1080 by 1920 screen gives about 71.1, while 1920 by 1080
  // gives 22.5 and is raised to 60.
  float fitted = cameraSizeMultiplier * (static_cast<float>(screenHeight) / static_cast<float>(screenWidth) * 10.0f);
  if (std::isnan(fitted)) return minSize;
  return std::max(minSize, fitted);
}

void CameraScreenSize::Awake() {
  if (auto* camera = gameObject()->GetComponent<engine::Camera>())
    camera->fieldOfView = FittedFieldOfView(cameraSizeMultiplier, minSize, engine::Screen::width(), engine::Screen::height());
}

}  // namespace game
