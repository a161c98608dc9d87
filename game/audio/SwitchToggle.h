#pragma once
// An on/off switch that stores its state in the preference store under its own key and
// slides its handle between the off position (as laid out) and the on position (its
// negation), a fixed step per frame so it also moves while the game is paused.
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace engine {
class Image;
class RectTransform;
class Toggle;
}  // namespace engine

namespace game {

// One frame of the handle's slide: straight toward `goal` by at most `maxStep`, landing
// exactly on it when within reach.
engine::Vec2 MoveHandleTowards(engine::Vec2 current, engine::Vec2 goal, float maxStep);

class SwitchToggle : public engine::Component {
 public:
  static constexpr float kHandleStep = 10;  // UI units per frame
  static constexpr float kArrivedSqrDistance = 1e-10f;

  // Set in the scene.
  std::string _toggleName;                       // preference key ("sound", "vibration")
  engine::RectTransform* _handleRect = nullptr;  // the sliding handle
  engine::SpriteId _activeSprite;                // handle image when on
  engine::SpriteId _unactiveSprite;              // handle image when off
  // Cached when created.
  engine::Toggle* _toggle = nullptr;
  engine::Image* _handlerImg = nullptr;
  engine::Vec2 _handlePosition;  // the off position; the on position is its negation

  // Raised after a change has been stored under `_toggleName` (the new state).
  engine::EventT<bool> onSwitched;

  void Awake() override;
  void OnEnable() override;

  // Subscribed to the toggle's value change.
  void OnSwitch(bool on);
  engine::Routine HandleSmooth(bool on);

 private:
  engine::Vec2 Goal(bool on) const { return on ? engine::Vec2{-_handlePosition.x, -_handlePosition.y} : _handlePosition; }
  void PlaceHandle(bool on);
  void ShowSprite(bool on);

  engine::RoutineId _slide = 0;
};

}  // namespace game
