/*
 * Reads and sets a rect's position on the screen, and derives the canvas scale from the screen
 * size.
 */
#include "game/progression/UiPlacement.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace game {

float CanvasScale() {
  float sx = static_cast<float>(engine::Screen::width()) / 1080.0f;
  float sy = static_cast<float>(engine::Screen::height()) / 1920.0f;
  // The tighter axis decides, so the whole canvas fits: 1080x2400 gives min(1, 1.25) = 1.
  float s = std::min(sx, sy);
  // A zero-sized screen falls back to 1, so callers can divide by the result.
  return s > 0 ? s : 1.0f;
}

engine::Vec2 ScreenCenter(const engine::RectTransform& rect) { return rect.screenPosition(); }

void MoveToScreenPoint(engine::RectTransform& rect, engine::Vec2 screenPoint) { rect.SetScreenPosition(screenPoint); }

}  // namespace game
