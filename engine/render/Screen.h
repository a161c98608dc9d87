#pragma once
// The size of the drawing surface in pixels, set by the front end (1080x1920 by default);
// the current world's, passed on to the next world (engine/core/Services.h).
// Screen points are in pixels from the bottom-left corner.

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Sizes below 1 are taken as 1.
  static void SetSize(int w, int h);
  static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
};

}  // namespace engine
