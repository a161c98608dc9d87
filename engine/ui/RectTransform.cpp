/*
 * Turns anchors, pivots and scales into canvas and screen rectangles. FrameOf climbs from an
 * object to its outermost canvas, then applies ChildFrame on the way back down, so each frame is
 * built from its parent's. Getters read the resulting frame; setters take the parent's frame and
 * solve the same equation backwards for anchoredPosition. Frames are rebuilt on each call, so a
 * changed ancestor shows at once, at a cost that grows with depth.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFrame.h"

namespace engine {

namespace {
Rect Normalised(Rect r) {
  if (r.w < 0) {
    r.x += r.w;
    r.w = -r.w;
  }
  if (r.h < 0) {
    r.y += r.h;
    r.h = -r.h;
  }
  return r;
}
}  // namespace

bool Rect::Contains(Vec2 p) const {
  Rect n = Normalised(*this);
  return p.x >= n.x && p.x <= n.x + n.w && p.y >= n.y && p.y <= n.y + n.h;
}

// --- frames ----------------------------------------------------------------------------

Rect UIFrame::canvasRect() const {
  // A negative scale swaps the two corners, hence the normalising: offset 100, scale -1 and local
  // x 0 to 40 map to 100 and 60, which becomes x 60, width 40.
  Vec2 a = Map({local.x, local.y});
  Vec2 b = Map({local.x + local.w, local.y + local.h});
  return Normalised(Rect{a.x, a.y, b.x - a.x, b.y - a.y});
}

UIRectValues UIRectValues::Of(const GameObject* go) {
  UIRectValues v;
  // Without a RectTransform the defaults of UIRectValues stay, which stretch the object over its
  // parent's rect.
  if (const auto* rt = go->GetComponent<RectTransform>()) {
    v.anchorMin = rt->anchorMin;
    v.anchorMax = rt->anchorMax;
    v.pivot = rt->pivot;
    v.anchoredPosition = rt->anchoredPosition;
    v.sizeDelta = rt->sizeDelta;
  }
  return v;
}

UIFrame RootFrame(Vec2 ref) {
  UIFrame f;
  f.local = Rect{0, 0, ref.x, ref.y};
  return f;
}

// For a parent rect at x -100 and 200 wide, anchors 0.25 and 0.75 give lo -50 and hi 50; pivot 0
// then refers to -50, pivot 0.5 to 0 and pivot 1 to 50.
Vec2 AnchorReference(const Rect& p, const UIRectValues& v) {
  Vec2 lo{p.x + v.anchorMin.x * p.w, p.y + v.anchorMin.y * p.h};
  Vec2 hi{p.x + v.anchorMax.x * p.w, p.y + v.anchorMax.y * p.h};
  return {lo.x + (hi.x - lo.x) * v.pivot.x, lo.y + (hi.y - lo.y) * v.pivot.y};
}

// In a 1080 wide root, anchors 0 to 1, sizeDelta.x -80 and pivot 0.5 give w 1000, the pivot at 540
// and local.x -500, so the rect spans 40 to 1040. The child's own scale goes into its frame's
// scale but not into its offset, which is why scaling leaves the pivot in place.
UIFrame ChildFrame(const UIFrame& parent, const GameObject* child) {
  UIRectValues v = UIRectValues::Of(child);
  const Rect& p = parent.local;
  float w = v.sizeDelta.x + (v.anchorMax.x - v.anchorMin.x) * p.w;
  float h = v.sizeDelta.y + (v.anchorMax.y - v.anchorMin.y) * p.h;
  Vec2 pivotAt = AnchorReference(p, v) + v.anchoredPosition;
  Vec3 ls = child->transform().localScale;
  UIFrame f;
  f.offset = parent.Map(pivotAt);
  f.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
  f.local = Rect{-v.pivot.x * w, -v.pivot.y * h, w, h};
  return f;
}

Canvas* OutermostCanvas(const GameObject* go) {
  Canvas* found = nullptr;
  // The climb does not stop at the first canvas: a higher one overwrites it, so nested canvases
  // share the outermost reference area.
  for (const GameObject* g = go; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

Vec2 ReferenceOf(const GameObject* go) {
  Canvas* c = OutermostCanvas(go);
  return c ? c->referenceResolution : kDefaultReferenceResolution;
}

namespace {
// FrameOf with the object's outermost canvas already found (null: none).
UIFrame FrameUnder(const GameObject* go, Canvas* canvas, UIFrame* parentFrame) {
  // The chain from the object up to its canvas object (or to the top); UI trees are
  // shallow, so the chain lives on the stack unless it is unusually deep.
  constexpr size_t kInline = 32;
  const GameObject* inlineChain[kInline];
  std::vector<const GameObject*> deep;
  size_t n = 0;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (n < kInline) {
      inlineChain[n] = g;
    } else {
      // The 33rd object moves the whole chain to the vector, so its indices stay the same as in
      // the array.
      if (deep.empty()) deep.assign(inlineChain, inlineChain + kInline);
      deep.push_back(g);
    }
    ++n;
    // The canvas object is still added to the chain before the loop ends; the --top below relies
    // on that.
    if (canvas && g == canvas->gameObject()) break;
  }
  const GameObject* const* chain = deep.empty() ? inlineChain : deep.data();
  UIFrame root = RootFrame(canvas ? canvas->referenceResolution : kDefaultReferenceResolution);
  UIFrame frame = root;
  UIFrame parent = root;
  size_t top = n;
  if (canvas) --top;  // the canvas object's frame is the root itself
  // The chain starts with the object itself, so it is read backwards to go from parent to child.
  // For the canvas object top is 0, the loop does not run and both frames stay the root.
  for (size_t i = top; i-- > 0;) {
    parent = frame;
    frame = ChildFrame(frame, chain[i]);
  }
  if (parentFrame) *parentFrame = parent;
  return frame;
}

// Moves `rt` so its pivot is at canvas point `p`, under the outermost canvas `c`.
void PlaceAtCanvasPoint(RectTransform& rt, Canvas* c, Vec2 p) {
  const GameObject* go = rt.gameObject();
  if (c && c->gameObject() == go) return;  // the canvas object does not move
  UIFrame parent;
  FrameUnder(go, c, &parent);
  UIRectValues v = UIRectValues::Of(go);
  Vec2 ref = AnchorReference(parent.local, v);
  // Inverts ChildFrame's offset = parent.offset + parent.scale * (ref + anchoredPosition). With
  // parent offset 540, scale 2, ref 0 and p.x 600 the result is 30. The axes are handled apart, so
  // a zero scale on one leaves only that coordinate unchanged and avoids a division by zero.
  if (parent.scale.x != 0) rt.anchoredPosition.x = (p.x - parent.offset.x) / parent.scale.x - ref.x;
  if (parent.scale.y != 0) rt.anchoredPosition.y = (p.y - parent.offset.y) / parent.scale.y - ref.y;
}
}  // namespace

UIFrame FrameOf(const GameObject* go, UIFrame* parentFrame) { return FrameUnder(go, OutermostCanvas(go), parentFrame); }

// --- RectTransform ---------------------------------------------------------------------

RectTransform* RectTransform::Of(GameObject* go) { return go ? go->GetComponent<RectTransform>() : nullptr; }

Canvas* RectTransform::canvas() const { return OutermostCanvas(gameObject()); }

Rect RectTransform::rect() const { return FrameOf(gameObject()).local; }

Rect RectTransform::GetCanvasRect() const { return FrameOf(gameObject()).canvasRect(); }

Rect RectTransform::GetScreenRect() const {
  Rect c = GetCanvasRect();
  Vec2 ref = ReferenceOf(gameObject());
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  float k = Canvas::ScaleFactorFor(ref, sw, sh);
  Rect s = Canvas::ScreenRectFor(ref, sw, sh);
  return Rect{s.x + c.x * k, s.y + c.y * k, c.w * k, c.h * k};
}

Vec2 RectTransform::canvasPosition() const { return FrameOf(gameObject()).offset; }

void RectTransform::SetCanvasPosition(Vec2 p) { PlaceAtCanvasPoint(*this, OutermostCanvas(gameObject()), p); }

Vec2 RectTransform::screenPosition() const {
  Vec2 ref = ReferenceOf(gameObject());
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  float k = Canvas::ScaleFactorFor(ref, sw, sh);
  Rect s = Canvas::ScreenRectFor(ref, sw, sh);
  Vec2 c = canvasPosition();
  return {s.x + c.x * k, s.y + c.y * k};
}

void RectTransform::SetScreenPosition(Vec2 p) {
  Canvas* c = OutermostCanvas(gameObject());
  Vec2 ref = c ? c->referenceResolution : kDefaultReferenceResolution;
  float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  float k = Canvas::ScaleFactorFor(ref, sw, sh);
  // The conversion below divides by k, so a scale factor of zero or less leaves the position as it
  // was.
  if (k <= 0) return;
  Rect s = Canvas::ScreenRectFor(ref, sw, sh);
  PlaceAtCanvasPoint(*this, c, {(p.x - s.x) / k, (p.y - s.y) / k});
}

}  // namespace engine
