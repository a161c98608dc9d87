/*
 * Converts between canvas units and screen pixels with one scale and a centring offset, both
 * derived from the current Screen size on every call, and registers the canvas with UISystem while
 * it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"

namespace engine {

float Canvas::ScaleFactorFor(Vec2 ref, float sw, float sh) {
  // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
  if (!(ref.x > 0) || !(ref.y > 0) || !(sw > 0) || !(sh > 0)) return 0;
  // The smaller ratio makes both axes fit. A 1080x1920 reference on a 1080x2400 screen gives
  // min(1, 1.25) = 1, leaving bars of 240 above and below.
  return std::min(sw / ref.x, sh / ref.y);
}

Rect Canvas::ScreenRectFor(Vec2 ref, float sw, float sh) {
  float k = ScaleFactorFor(ref, sw, sh);
  float w = ref.x * k, h = ref.y * k;
  return Rect{(sw - w) * 0.5f, (sh - h) * 0.5f, w, h};
}

float Canvas::scaleFactor() const {
  return ScaleFactorFor(referenceResolution, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Rect Canvas::screenRect() const {
  return ScreenRectFor(referenceResolution, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  float k = scaleFactor();
  Rect s = screenRect();
  return {s.x + p.x * k, s.y + p.y * k};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  float k = scaleFactor();
  if (k <= 0) return {0, 0};
  Rect s = screenRect();
  return {(p.x - s.x) / k, (p.y - s.y) / k};
}

void Canvas::Awake() { _serial = world().GetSystem<UISystem>().NextSerial(); }
void Canvas::OnEnable() { world().GetSystem<UISystem>().Register(this); }
void Canvas::OnDisable() { world().GetSystem<UISystem>().Unregister(this); }

}  // namespace engine
