/*
 * Shortens an image's rect along one axis according to its fill amount, keeping the edge chosen by
 * fillOrigin in place.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

float Image::effectiveFill() const {
  if (fillMethod == FillMethod::None) return 1;
  if (std::isnan(fillAmount)) return 0;
  return Clamp01(fillAmount);
}

Rect Image::FilledRect(const Rect& full) const {
  float f = effectiveFill();
  Rect r = full;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      r.w = full.w * f;
      // Moves the left edge so the right one stays put: x 10, width 200 and fill 0.25 give width
      // 50 at x 160.
      if (fillOrigin == 1) r.x = full.x + full.w - r.w;
      break;
    case FillMethod::Vertical:
      r.h = full.h * f;
      if (fillOrigin == 1) r.y = full.y + full.h - r.h;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace engine
