/*
 * OnTap repeats the test made in Press because Press returns nothing, and the caller needs to know
 * whether the tap was accepted.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

bool Button::OnTap() {
  if (!IsInteractable()) return false;
  Press();
  return true;
}

void Toggle::SetIsOn(bool on) {
  if (_isOn == on) return;
  // Stored before notifying, so handlers that read isOn() see the new value.
  _isOn = on;
  onValueChanged.Invoke(on);
}

void Toggle::Press() {
  if (!IsInteractable()) return;
  SetIsOn(!_isOn);
}

bool Toggle::OnTap() {
  if (!IsInteractable()) return false;
  Press();
  return true;
}

}  // namespace engine
