#pragma once
// Where the portrait game picture sits in a window of any shape: the largest rectangle of
// the reference canvas's shape (1080x1920) that fits, centred, with bars on the other sides;
// and the mapping from window pixels to the engine's screen points inside it.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace app {

struct Letterbox {
  int x = 0, y = 0;  // top-left of the picture in window pixels
  int w = 1, h = 1;  // its size in pixels (the engine's Screen size)

  static Letterbox Fit(int windowW, int windowH, int refW = 1080, int refH = 1920) {
    windowW = std::max(windowW, 1);
    windowH = std::max(windowH, 1);
    double k = std::min(static_cast<double>(windowW) / refW, static_cast<double>(windowH) / refH);
    Letterbox b;
    b.w = std::clamp(static_cast<int>(std::floor(refW * k + 0.5)), 1, windowW);
    b.h = std::clamp(static_cast<int>(std::floor(refH * k + 0.5)), 1, windowH);
    b.x = (windowW - b.w) / 2;
    b.y = (windowH - b.h) / 2;
    return b;
  }

  // A window pixel (top-left origin) as a screen point (bottom-left origin of the picture).
  engine::Vec2 ToScreen(float px, float py) const {
    return {px - static_cast<float>(x), static_cast<float>(h) - (py - static_cast<float>(y))};
  }
  bool Contains(float px, float py) const {
    return px >= static_cast<float>(x) && py >= static_cast<float>(y) && px < static_cast<float>(x + w) &&
           py < static_cast<float>(y + h);
  }
};

}  // namespace app
