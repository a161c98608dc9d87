#pragma once
// Screen-space UI rectangles.
//
// UI objects live under a root object with a Canvas. The canvas is a fixed reference area
// (1080x1920 units by default) scaled uniformly to fit the screen and centred on it
// (letterboxed): scale = min(screenW / refW, screenH / refH). All rectangles use a
// bottom-left origin, in canvas units (GetCanvasRect) or screen pixels (GetScreenRect).
//
// Layout of one rectangle inside its parent's rectangle (the parent's RectTransform, or
// the whole canvas for a child of the canvas object):
//   anchor box  = the parent rect's points at anchorMin and anchorMax (fractions 0..1);
//   size        = sizeDelta + anchor box size;
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition;
//   the rect is placed so that its own `pivot` fraction sits on the pivot point.
// The object's Transform.localScale (x, y) then scales the rect and its whole subtree
// about that pivot point; parents' scales multiply. Transform position and rotation are not
// used by UI objects. An object without a RectTransform between UI objects fills its
// parent's rect (it acts as a stretched rect with its localScale applied).
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class GameObject;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  float xMax() const { return x + w; }
  float yMax() const { return y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // Edges included; a rect with a negative size is taken as its normalised form.
  bool Contains(Vec2 p) const;
  bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{.5f, .5f};
  Vec2 anchorMax{.5f, .5f};
  Vec2 pivot{.5f, .5f};
  Vec2 anchoredPosition{0, 0};  // canvas units, in the parent's (scaled) space
  Vec2 sizeDelta{100, 100};     // canvas units

  // The rect in canvas units (scale applied, size normalised to be non-negative).
  Rect GetCanvasRect() const;
  // The rect in screen pixels, from the bottom-left of the screen.
  Rect GetScreenRect() const;
  // The unscaled rect in its own space, the pivot at the origin (size may be negative).
  Rect rect() const;

  // Where the pivot sits, in canvas units / screen pixels; the setters move
  // anchoredPosition so that the pivot lands on the point (nothing happens while a parent
  // scale is 0).
  Vec2 canvasPosition() const;
  void SetCanvasPosition(Vec2 canvasPoint);
  Vec2 screenPosition() const;
  void SetScreenPosition(Vec2 screenPoint);

  // The canvas this rect is drawn on (outermost Canvas among its ancestors), or null.
  Canvas* canvas() const;

  static RectTransform* Of(GameObject* go);
};

}  // namespace engine
