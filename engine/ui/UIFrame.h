#pragma once
// Internal: the mapping from a UI object's own space to canvas units, built down the
// hierarchy from the canvas. Point q of an object's own space (its pivot at the origin)
// sits at canvas point offset + scale * q.
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class GameObject;

struct UIFrame {
  Vec2 offset{0, 0};  // canvas point of the pivot
  Vec2 scale{1, 1};   // accumulated local scales
  Rect local;         // own rect, own space, pivot at the origin (unnormalised)

  Vec2 Map(Vec2 q) const { return {offset.x + scale.x * q.x, offset.y + scale.y * q.y}; }
  Rect canvasRect() const;  // `local` mapped and normalised
};

// Layout values of an object: its RectTransform's, or a full stretch for an object without.
struct UIRectValues {
  Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{.5f, .5f}, anchoredPosition{0, 0}, sizeDelta{0, 0};
  static UIRectValues Of(const GameObject* go);
};

UIFrame RootFrame(Vec2 referenceResolution);
// The anchor reference point of `v` inside the parent rect (parent's own space): where the
// pivot sits when anchoredPosition is 0.
Vec2 AnchorReference(const Rect& parentLocal, const UIRectValues& v);
UIFrame ChildFrame(const UIFrame& parent, const GameObject* child);

// The outermost Canvas on `go` or its ancestors, or null.
Canvas* OutermostCanvas(const GameObject* go);
// The frame of `go`; `parentFrame` (optional) receives its parent's frame (the root frame
// for the canvas object itself or a top object with no canvas).
UIFrame FrameOf(const GameObject* go, UIFrame* parentFrame = nullptr);
// Reference size used for `go` (its canvas's, or the default 1080x1920).
Vec2 ReferenceOf(const GameObject* go);

inline constexpr Vec2 kDefaultReferenceResolution{1080, 1920};

}  // namespace engine
