#pragma once
// The game's haptic pulse: skipped while the preference "vibration" reads 0 (0 when absent).
namespace game {

class Vibration {
 public:
  static constexpr const char* kPrefKey = "vibration";
  // `cancel` asks to cut a running pulse short; the platform service has no such control,
  // so every caller passes false.
  static void Vibrate(int milliseconds, int amplitude, bool cancel = false);
};

}  // namespace game
