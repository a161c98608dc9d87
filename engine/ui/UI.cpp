/*
 * One depth-first walk over the canvases, handing each object's frame down to its children, feeds
 * hit testing, the control list and the draw list, so all three agree on order and rectangles. A
 * tap finds the topmost target, climbs to its control with ControlFor and calls OnTap. UISystem
 * holds the canvases the walk starts from and turns touch 0 into a press, hit testing once when
 * the finger lands and again when it lifts.
 */
#include "engine/ui/UI.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFrame.h"

namespace engine {

namespace {

// Visits the objects of every canvas in draw order with their frames.
template <class Fn>
void VisitObject(GameObject* go, const UIFrame& frame, const Canvas* canvas, Fn& fn) {
  // Returning here skips the whole subtree, so descendants of an inactive or destroyed object are
  // neither drawn nor hit.
  if (!go->activeInHierarchy() || go->isDestroyed()) return;
  fn(go, frame, canvas);
  for (Transform* t : go->transform().children()) {
    GameObject* child = t->gameObject();
    VisitObject(child, ChildFrame(frame, child), canvas, fn);
  }
}

template <class Fn>
void VisitCanvases(World& world, Fn&& fn) {
  // The canvas object gets the root frame, as in FrameUnder; its own RectTransform plays no part.
  for (Canvas* c : world.GetSystem<UISystem>().canvases()) VisitObject(c->gameObject(), RootFrame(c->referenceResolution), c, fn);
}

struct ScreenMap {
  float k;
  Rect area;
  explicit ScreenMap(const Canvas* c)
      : k(Canvas::ScaleFactorFor(c->referenceResolution, static_cast<float>(Screen::width()),
                                 static_cast<float>(Screen::height()))),
        area(Canvas::ScreenRectFor(c->referenceResolution, static_cast<float>(Screen::width()),
                                   static_cast<float>(Screen::height()))) {}
  Rect Apply(const Rect& r) const { return {area.x + r.x * k, area.y + r.y * k, r.w * k, r.h * k}; }
};

// The nearest enabled control on `go` or its ancestors.
Selectable* ControlFor(GameObject* go) {
  // Disabled controls are passed over and the climb goes on, but an enabled one that is not
  // interactable ends it. HitTest can then swallow the tap instead of giving it to a control
  // further up.
  for (GameObject* g = go; g; g = g->parent())
    for (Selectable* s : g->GetComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

// The topmost hit target under the point: its object, or null.
GameObject* TopmostTargetAt(World& world, Vec2 p) {
  GameObject* top = nullptr;
  VisitCanvases(world, [&](GameObject* go, const UIFrame& frame, const Canvas* canvas) {
    bool hasGraphic = false, target = false;
    for (auto& comp : go->components()) {
      if (auto* g = dynamic_cast<Graphic*>(comp.get())) {
        hasGraphic = true;
        if (g->enabled() && g->raycastTarget) target = true;
      }
    }
    // A Graphic of any state, even disabled or with raycastTarget off, stops the control's bare
    // rect from being a hit area. Such a control is then reached only through a target among its
    // descendants.
    if (!hasGraphic)
      for (Selectable* s : go->GetComponents<Selectable>())
        if (s->enabled()) target = true;
    // Objects are visited in draw order, so each later match overwrites the earlier one and the
    // last is the topmost.
    if (target && ScreenMap(canvas).Apply(frame.canvasRect()).Contains(p)) top = go;
  });
  return top;
}

}  // namespace

// --- queries ---------------------------------------------------------------------------

Component* UI::HitTest(Vec2 p) {
  World* w = World::Current();
  return w ? HitTest(*w, p) : nullptr;
}

bool UI::Tap(Vec2 p) {
  World* w = World::Current();
  return w ? Tap(*w, p) : false;
}

Component* UI::HitTest(World& world, Vec2 p) {
  GameObject* top = TopmostTargetAt(world, p);
  if (!top) return nullptr;
  Selectable* s = ControlFor(top);
  // Null here covers both an empty spot and a blocked tap; TopmostTarget tells them apart.
  return s && s->IsInteractable() ? s : nullptr;
}

bool UI::Tap(World& world, Vec2 p) {
  // The static_cast holds because HitTest returns nothing but a Selectable or null.
  auto* s = static_cast<Selectable*>(HitTest(world, p));
  return s && s->OnTap();
}

bool UI::IsPointerOverUI(World& world, Vec2 p) { return TopmostTargetAt(world, p) != nullptr; }

GameObject* UI::TopmostTarget(World& world, Vec2 p) { return TopmostTargetAt(world, p); }

Selectable* UI::ControlOf(GameObject* object) { return object ? ControlFor(object) : nullptr; }

std::vector<UIControlOnScreen> UI::CollectControls(World& world) {
  std::vector<UIControlOnScreen> out;
  VisitCanvases(world, [&](GameObject* go, const UIFrame& frame, const Canvas* canvas) {
    Rect screen = ScreenMap(canvas).Apply(frame.canvasRect());
    for (Selectable* s : go->GetComponents<Selectable>())
      if (s->enabled()) out.push_back({s, screen});
  });
  return out;
}

Component* UI::FindControl(World& world, std::string_view name) {
  Component* inactive = nullptr;
  for (GameObject* go : world.AllObjects()) {
    if (go->isDestroyed() || go->name != name) continue;
    // enabled() is not looked at here, unlike in ControlFor, so a disabled control can be
    // returned.
    Selectable* s = go->GetComponent<Selectable>();
    if (!s) continue;
    if (go->activeInHierarchy()) return s;
    if (!inactive) inactive = s;
  }
  return inactive;
}

bool UI::IsInteractable(const Component* c) {
  auto* s = dynamic_cast<const Selectable*>(c);
  return s && !s->isDestroyed() && s->IsInteractable();
}

// Does no hit testing, so a covered control can be pressed too. A null argument casts to null and
// gives false.
bool UI::Press(Component* c) {
  auto* s = dynamic_cast<Selectable*>(c);
  return s && !s->isDestroyed() && s->OnTap();
}

std::vector<UIDrawable> UI::CollectDrawables(World& world) {
  std::vector<UIDrawable> out;
  VisitCanvases(world, [&](GameObject* go, const UIFrame& frame, const Canvas* canvas) {
    bool any = false;
    for (auto& comp : go->components())
      if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) any = true;
    // Leaves before the screen mapping is worked out for objects that draw nothing.
    if (!any) return;
    ScreenMap map(canvas);
    Rect cr = frame.canvasRect();
    for (auto& comp : go->components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->enabled()) continue;
      UIDrawable d;
      d.graphic = g;
      d.canvas = canvas;
      d.canvasRect = cr;
      d.screenRect = map.Apply(cr);
      // Keeps the sign that the normalised rects lose, so a mirrored graphic can still be
      // recognised.
      d.scale = {frame.scale.x * map.k, frame.scale.y * map.k};
      out.push_back(d);
    }
  });
  return out;
}

// --- UISystem --------------------------------------------------------------------------

void UISystem::Register(Canvas* c) {
  // Adding a canvas twice would make the walk visit it twice and double its drawables.
  if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
}

void UISystem::Unregister(Canvas* c) { std::erase(_canvases, c); }

std::vector<Canvas*> UISystem::canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : _canvases) {
    if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
    bool nested = false;
    // A canvas below another is left out because the walk from the outer one already reaches its
    // objects.
    for (GameObject* g = c->gameObject()->parent(); g && !nested; g = g->parent()) nested = g->GetComponent<Canvas>() != nullptr;
    if (!nested) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->activationSerial() < b->activationSerial();
  });
  return out;
}

void UISystem::Animate(World& world) {
  if (Input::touchCount() == 0) {
    // With no touches left the press is abandoned, so an Ended that arrives without a new Began
    // does nothing.
    _tracking = false;
    return;
  }
  Touch t = Input::GetTouch(0);
  switch (t.phase) {
    case TouchPhase::Began:
      _fingerId = t.fingerId;
      _tracking = true;
      // Remembered through a weak handle because the control may be destroyed before the finger
      // lifts.
      if (Component* c = UI::HitTest(world, t.position)) _pending = c->WeakSelf<Component>();
      else _pending = {};
      break;
    case TouchPhase::Ended: {
      // Touch 0 may by now be another finger: if finger 3 began the press, an Ended from finger 5
      // is ignored.
      if (!_tracking || t.fingerId != _fingerId) break;
      _tracking = false;
      Component* down = _pending.Get();
      _pending = {};
      // The second hit test cancels the press if the finger lifted elsewhere, or if the control
      // has since been covered or made non-interactable. _pending is emptied beforehand, so the
      // press leaves no old target behind.
      if (down && UI::HitTest(world, t.position) == down) UI::Press(down);
      break;
    }
    case TouchPhase::Canceled:
      _tracking = false;
      _pending = {};
      break;
    // Movement is not followed, so a finger may slide off the control and back and still tap it.
    default:
      break;
  }
}

}  // namespace engine
