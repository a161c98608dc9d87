#pragma once
// The root of a UI tree. Its object's rect is the whole reference area; the area is scaled
// uniformly to fit the screen and centred (letterboxed). Canvases draw in order of
// sortingOrder, then in order of first activation; a Canvas below another Canvas is part of
// the outer one's tree and has no effect of its own.
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas final : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};  // canvas units
  int sortingOrder = 0;                  // higher draws later, on top

  // Screen pixels per canvas unit for the current Screen size (0 for an empty screen).
  float scaleFactor() const;
  // Screen rect of the reference area.
  Rect screenRect() const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  Vec2 ScreenToCanvas(Vec2 screenPoint) const;  // the canvas origin when scaleFactor is 0

  // The same mapping for any reference size.
  static float ScaleFactorFor(Vec2 referenceResolution, float screenW, float screenH);
  static Rect ScreenRectFor(Vec2 referenceResolution, float screenW, float screenH);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  uint64_t activationSerial() const { return _serial; }

 private:
  uint64_t _serial = 0;
};

}  // namespace engine
