#pragma once
// Screen-space placement of HUD objects by their pivot, in screen pixels (bottom-left
// origin).
#include "engine/math/Math.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace game {

engine::Vec2 ScreenCenter(const engine::RectTransform& rect);
void MoveToScreenPoint(engine::RectTransform& rect, engine::Vec2 screenPoint);
// Screen pixels per canvas unit of the 1080x1920 reference canvas fitted to the screen.
float CanvasScale();

}  // namespace game
