/*
 * Keeps a list of the pointers now down, so that motion and release reach the feeder only after a
 * press; Reset clears both together.
 */
#include "app/desktop/PointerInput.h"

#include <algorithm>

namespace app {

bool PointerInput::Pressed(int pointer) const { return std::find(_pressed.begin(), _pressed.end(), pointer) != _pressed.end(); }

void PointerInput::Down(engine::Vec2 screen, int pointer) {
  // A repeated press is still forwarded, but the pointer is listed only once.
  if (!Pressed(pointer)) _pressed.push_back(pointer);
  _feeder.PointerDown(screen, pointer);
}

void PointerInput::Moved(engine::Vec2 screen, int pointer) {
  if (Pressed(pointer)) _feeder.PointerMoved(screen, pointer);
}

void PointerInput::Up(engine::Vec2 screen, int pointer) {
  if (!Pressed(pointer)) return;
  std::erase(_pressed, pointer);
  _feeder.PointerUp(screen, pointer);
}

void PointerInput::Reset() {
  _feeder = engine::TouchFeeder();
  _pressed.clear();
}

}  // namespace app
