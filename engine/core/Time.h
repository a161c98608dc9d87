#pragma once
// Game time of the world being stepped (read by game code as engine::Time::...).
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;          // scaled game time since start, seconds
  double unscaledTime = 0;  // real time since start, seconds
  double fixedTime = 0;     // scaled time of the last fixed step
  float deltaTime = 0;      // scaled duration of this frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the game simulates
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float time();
  static float deltaTime();  // the fixed step inside FixedUpdate
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup() { return unscaledTime(); }
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative or NaN is taken as 0
  static int64_t frameCount();
  static float maximumDeltaTime();
};

}  // namespace engine
