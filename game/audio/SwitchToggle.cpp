/*
 * Ties a toggle to a stored preference and a sliding handle. Awake places the handle for the
 * scene's state, then applies the stored one; a resulting change arrives in OnSwitch, which starts
 * the slide, stores the state and raises onSwitched. OnEnable snaps the handle into place without
 * sliding.
 */
#include "game/audio/SwitchToggle.h"

#include <cmath>

#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

engine::Vec2 MoveHandleTowards(engine::Vec2 current, engine::Vec2 goal, float maxStep) {
  engine::Vec2 d = goal - current;
  float distance = d.Length();
  // Returning the goal itself avoids rounding leftovers. With a step of 10, a handle 25 units away
  // moves 10, 10 and then the last 5.
  if (distance <= maxStep || distance == 0) return goal;
  return current + d / distance * maxStep;
}

void SwitchToggle::Awake() {
  _toggle = gameObject()->GetComponent<engine::Toggle>();
  if (_handleRect) {
    _handlerImg = _handleRect->gameObject()->GetComponent<engine::Image>();
    // Must be read before PlaceHandle moves the handle, since both end positions derive from it.
    _handlePosition = _handleRect->anchoredPosition;
  }
  if (!_toggle) return;
  // Subscribed before SetIsOn below, so that a change made there reaches OnSwitch.
  _toggle->onValueChanged.AddListener([this](bool on) { OnSwitch(on); });
  PlaceHandle(_toggle->isOn());
  ShowSprite(_toggle->isOn());
  // Reported as a change (and stored) when the stored state differs from the scene's.
  _toggle->SetIsOn(engine::PlayerPrefs::GetInt(_toggleName, 0) == 1);
}

void SwitchToggle::OnEnable() {
  if (!_toggle) return;
  PlaceHandle(_toggle->isOn());
  ShowSprite(_toggle->isOn());
}

void SwitchToggle::OnSwitch(bool on) {
  // A newer change takes the handle over from where it is.
  if (_slide) StopRoutine(_slide);
  // Forgets the stopped routine even when no new slide starts because the object is inactive.
  _slide = 0;
  if (gameObject()->activeInHierarchy()) _slide = StartRoutine(HandleSmooth(on));
  // Hidden, the handle is placed when the switch is shown again (OnEnable).
  bool stored = _toggle ? _toggle->isOn() : on;
  engine::PlayerPrefs::SetInt(_toggleName, stored ? 1 : 0);
  onSwitched.Invoke(stored);
}

engine::Routine SwitchToggle::HandleSmooth(bool on) {
  if (!_handleRect) co_return;
  const engine::Vec2 goal = Goal(on);
  for (;;) {
    engine::Vec2 at = MoveHandleTowards(_handleRect->anchoredPosition, goal, kHandleStep);
    _handleRect->anchoredPosition = at;
    engine::Vec2 d = goal - at;
    // The image changes only on arrival, so during a slide the handle still shows its previous
    // sprite.
    if (d.x * d.x + d.y * d.y < kArrivedSqrDistance) {
      ShowSprite(on);
      co_return;
    }
    co_await engine::Wait::EndOfFrame();
  }
}

void SwitchToggle::PlaceHandle(bool on) {
  if (_handleRect) _handleRect->anchoredPosition = Goal(on);
}

void SwitchToggle::ShowSprite(bool on) {
  if (_handlerImg) _handlerImg->sprite = on ? _activeSprite : _unactiveSprite;
}

}  // namespace game
