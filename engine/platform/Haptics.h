#pragma once
// The platform's vibration service. Front ends install a real one; by default a recording
// fake keeps every pulse so tests can look at them.
#include <vector>

namespace engine {

class HapticsService {
 public:
  virtual ~HapticsService() = default;
  virtual void Vibrate(int milliseconds, int amplitude) = 0;
};

struct HapticPulse {
  int milliseconds;
  int amplitude;
};

class RecordingHaptics : public HapticsService {
 public:
  void Vibrate(int milliseconds, int amplitude) override { pulses.push_back({milliseconds, amplitude}); }
  std::vector<HapticPulse> pulses;
};

class Haptics {
 public:
  static void Vibrate(int milliseconds, int amplitude);
  // Installs a service (not owned); nullptr restores the built-in recorder.
  static void SetService(HapticsService* service);
  static RecordingHaptics& Recorder();
};

}  // namespace engine
