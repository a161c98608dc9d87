#include "engine/platform/Haptics.h"

#include "engine/core/Services.h"

namespace engine {

namespace {
// Per world (see engine/core/Services.h): the installed service passes on to the next
// world, the recorder's pulses do not.
struct Installed {
  static constexpr bool kOwnedByRuntime = true;
  HapticsService* service = nullptr;
};
}  // namespace

RecordingHaptics& Haptics::Recorder() { return Services::Current().Get<RecordingHaptics>(); }

void Haptics::SetService(HapticsService* service) { Services::Current().Get<Installed>().service = service; }

void Haptics::Vibrate(int ms, int amplitude) {
  HapticsService* service = Services::Current().Get<Installed>().service;
  (service ? *service : static_cast<HapticsService&>(Recorder())).Vibrate(ms, amplitude);
}

}  // namespace engine
