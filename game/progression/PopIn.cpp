/*
 * Grows the object from zero to full size on each enable, then sends StartMove, so a flight begins
 * only once the picture is fully shown.
 */
#include "game/progression/PopIn.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace game {

void PopIn::OnEnable() { StartRoutine(Appear()); }

engine::Routine PopIn::Appear() {
  float t = 0;
  transform().localScale = engine::Vec3::Zero();
  // A duration of 0 or less skips the loop, and with it the division, and the picture appears at
  // full size at once.
  while (t < duration) {
    co_await engine::Wait::NextFrame();
    t += engine::Time::timeScale() > 0 ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
    float s = std::clamp(t / duration, 0.0f, 1.0f);
    transform().localScale = {s, s, s};
  }
  transform().localScale = engine::Vec3::One();
  gameObject()->SendMessage("StartMove");
}

}  // namespace game
