/*
 * Reads clock values from the current world's TimeState, switching time and deltaTime to the fixed
 * clock during a fixed step.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& T() {
  // With no current world, reads and SetTimeScale use this per-thread state, so a scale set then
  // is not passed to a later world.
  static thread_local TimeState none;
  World* w = World::Current();
  return w ? w->time() : none;
}
}  // namespace

float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float s) { T().timeScale = (std::isnan(s) || s < 0) ? 0.0f : s; }
int64_t Time::frameCount() { return T().frameCount; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }

}  // namespace engine
