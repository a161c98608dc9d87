#include "engine/platform/Haptics.h"

namespace engine {

namespace {
HapticsService* g_service = nullptr;
}

RecordingHaptics& Haptics::Recorder() {
  static RecordingHaptics r;
  return r;
}

void Haptics::SetService(HapticsService* service) { g_service = service; }

void Haptics::Vibrate(int ms, int amplitude) {
  (g_service ? *g_service : static_cast<HapticsService&>(Recorder())).Vibrate(ms, amplitude);
}

}  // namespace engine
