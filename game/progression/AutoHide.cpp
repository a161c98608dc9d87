/*
 * Runs a timed routine on activation, which can drive an image's alpha and ends by deactivating
 * the object.
 */
#include "game/progression/AutoHide.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

void AutoHide::OnEnable() { StartRoutine(HideLater()); }

engine::Routine AutoHide::HideLater() {
  float t = 0;
  while (t < seconds) {
    if (fade && seconds > 0) {
      float half = seconds * 0.5f;
      // With seconds at 1.5, half is 0.75: t = 0.3 gives 0.4 on the way up and t = 1.2 gives 0.4
      // on the way down.
      fade->color.a = std::clamp(t < half ? t / half : (seconds - t) / half, 0.0f, 1.0f);
    }
    co_await engine::Wait::NextFrame();
    t += engine::Time::unscaledDeltaTime();
  }
  if (fade) fade->color.a = 0;
  gameObject()->SetActive(false);
}

}  // namespace game
