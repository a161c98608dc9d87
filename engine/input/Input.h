#pragma once
// Touches as the game reads them, the current world's (engine/core/Services.h). Screen
// points are pixels from the bottom-left corner.
//
// The front end or a scenario feeds the touches of a frame with SetTouches before the frame
// is stepped (TouchFeeder turns pointer events into them). What was fed is seen unchanged
// during the next frame (and during the current one when fed from inside a frame). A touch
// that is not fed again after that ages the way a resting finger does: Began and Moved
// touches read as Stationary with zero delta, and Ended or Canceled touches are gone. So a
// feeder that only reports changes never repeats a Began or an Ended, and a held touch
// stays held until an Ended is fed.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int touchCount();
  // Index 0..touchCount()-1; any other index gives a Canceled touch at (0, 0).
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static void SetTouches(std::vector<Touch> touches);
  static void ClearTouches();
};

const char* TouchPhaseName(TouchPhase phase);

}  // namespace engine
