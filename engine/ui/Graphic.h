#pragma once
// Drawable UI elements. A Graphic is drawn while it is enabled and its object is active in
// the hierarchy under a Canvas; with raycastTarget it also receives taps (and blocks taps to
// whatever lies under it).
#include <string>

#include "engine/math/Math.h"
#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct Rect;

class Graphic : public Component {
 public:
  Color color;                // multiplies the sprite / text colour
  bool raycastTarget = true;  // receives and blocks taps
};

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  SpriteId sprite;       // the picture the front end draws; kNoSprite = plain colour
  float fillAmount = 1;  // 0..1, used when fillMethod is not None (out-of-range values read clamped)
  FillMethod fillMethod = FillMethod::None;
  // Where the fill starts: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
  // Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360 only
  bool preserveAspect = false;

  // fillAmount clamped to 0..1 (NaN reads 0); 1 when fillMethod is None.
  float effectiveFill() const;
  // The visible part of `full` for Horizontal and Vertical fills; `full` otherwise.
  Rect FilledRect(const Rect& full) const;
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 48;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

}  // namespace engine
