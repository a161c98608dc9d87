#pragma once
// Hit testing, control look-up, the touch-to-press system and the renderer's draw list.
//
// Draw order: canvases by sortingOrder then activation order; inside a canvas, depth first
// in sibling order (a parent before its children, earlier siblings before later ones);
// several graphics on one object in component order. Topmost = drawn last.
//
// A tap at a screen point goes to the topmost hit target under it. Hit targets are the
// graphics drawn with raycastTarget set, and controls (Button/Toggle/InputField) whose
// object has no Graphic (their rect is an invisible hit area). The tap reaches the nearest
// control on that target's object or its ancestors; when that control is not interactable,
// or the target belongs to no control (a panel background), the tap stops there and
// reaches nothing below.
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// A control active in the hierarchy under an enabled canvas, with where it is on screen.
struct UIControlOnScreen {
  Selectable* control = nullptr;
  Rect screenRect;  // pixels, bottom-left origin, normalised
};

struct UIDrawable {
  const Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  Rect screenRect;  // pixels, bottom-left origin, normalised
  Rect canvasRect;  // canvas units
  Vec2 scale;       // screen pixels per canvas unit along x and y (canvas fit x local scales; may be negative)
};

class UI {
 public:
  // In the current world (World::Current()); null / false without one.
  static Component* HitTest(Vec2 screenPoint);
  static bool Tap(Vec2 screenPoint);
  static Component* HitTest(World& world, Vec2 screenPoint);
  // Taps the control under the point (Button press, Toggle flip, InputField focus);
  // returns whether one reacted.
  static bool Tap(World& world, Vec2 screenPoint);
  // Whether any hit target (control or blocking graphic) lies under the point.
  static bool IsPointerOverUI(World& world, Vec2 screenPoint);
  // The object of the topmost hit target under the point (what a finger lands on), or null.
  static GameObject* TopmostTarget(World& world, Vec2 screenPoint);
  // The nearest enabled control on `object` or its ancestors (the one a tap on it reaches
  // when interactable), or null.
  static Selectable* ControlOf(GameObject* object);
  // Every control that is enabled and active in the hierarchy under an enabled canvas, in
  // draw order, with its screen rect.
  static std::vector<UIControlOnScreen> CollectControls(World& world);

  // The Button, Toggle or InputField on the object named `objectName`: the first such
  // object active in the hierarchy in creation order, else the first inactive one; null
  // when no object of that name has a control.
  static Component* FindControl(World& world, std::string_view objectName);
  // Interactable, enabled and active in the hierarchy.
  static bool IsInteractable(const Component* control);
  // Presses a Button / flips a Toggle as a tap would; false when it is not interactable.
  static bool Press(Component* control);

  // Every drawn graphic in draw order with its rects.
  static std::vector<UIDrawable> CollectDrawables(World& world);
};

// Turns the first touch into presses: a touch that begins and ends over the same control
// taps it. Runs in the Animate phase.
class UISystem : public System {
 public:
  int Order() const override { return 20; }
  void Animate(World& world) override;
  void OnSceneUnloaded(World&) override {
    _pending = {};
    _tracking = false;
  }

  // Canvases register themselves while enabled.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  // Enabled canvases in draw order.
  std::vector<Canvas*> canvases() const;
  uint64_t NextSerial() { return ++_serial; }

 private:
  std::vector<Canvas*> _canvases;
  Weak<Component> _pending;
  int _fingerId = 0;
  bool _tracking = false;
  uint64_t _serial = 0;
};

}  // namespace engine
