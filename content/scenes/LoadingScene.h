#pragma once
// The first scene: the balance holder (which survives into the game scene), the intro video
// and the loading screen that switches to the game scene.
#include "engine/core/World.h"

namespace content {

// The intro video: 75 frames at 30 frames per second (2.5 s).
inline constexpr int kIntroVideoFrames = 75;
inline constexpr float kIntroVideoFrameRate = 30;

void BuildLoadingScene(engine::World& world);

}  // namespace content
