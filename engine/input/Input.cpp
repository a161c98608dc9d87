/*
 * Keeps one list of touches per current Services and serves all reads through Current(), which
 * ages the list lazily. SetTouches and ClearTouches replace the list and stamp it with the frame
 * count; a later read compares that stamp with the present frame to decide whether the touches are
 * still as fed.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
  std::vector<Touch> touches;
  int64_t stamp = 0;  // frame count when they were fed
};
State& S() { return Services::Current().Get<State>(); }

// Touches fed before the frame being read (or during it) are seen as fed; older ones age.
const std::vector<Touch>& Current() {
  State& s = S();
  int64_t f = Time::frameCount();
  // Touches fed at frame count 10 read unchanged at 10 and 11. The first read at 12 ages them and
  // moves the stamp to 12, so further reads in that frame change nothing.
  if (f != s.stamp && f != s.stamp + 1) {
    auto& t = s.touches;
    // Finished touches must go before the loop below overwrites the phases that mark them.
    t.erase(std::remove_if(t.begin(), t.end(),
                           [](const Touch& x) { return x.phase == TouchPhase::Ended || x.phase == TouchPhase::Canceled; }),
            t.end());
    for (Touch& x : t) {
      x.phase = TouchPhase::Stationary;
      x.deltaPosition = {0, 0};
    }
    s.stamp = f;
  }
  return s.touches;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(Current().size()); }

Touch Input::GetTouch(int index) {
  const auto& t = Current();
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Touch none;
    none.phase = TouchPhase::Canceled;
    return none;
  }
  return t[static_cast<size_t>(index)];
}

// Returns a copy, so a caller's list does not change when touches are aged or fed.
std::vector<Touch> Input::touches() { return Current(); }

void Input::SetTouches(std::vector<Touch> touches) {
  S().touches = std::move(touches);
  S().stamp = Time::frameCount();
}

void Input::ClearTouches() {
  S().touches.clear();
  S().stamp = Time::frameCount();
}

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "Canceled";
}

}  // namespace engine
