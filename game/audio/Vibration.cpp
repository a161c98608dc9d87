/*
 * Passes the pulse to the platform haptics for any nonzero stored preference, without using the
 * cancel argument.
 */
#include "game/audio/Vibration.h"

#include "engine/platform/Haptics.h"
#include "engine/platform/prefs/PlayerPrefs.h"

namespace game {

void Vibration::Vibrate(int milliseconds, int amplitude, bool) {
  if (engine::PlayerPrefs::GetInt(kPrefKey, 0) == 0) return;
  engine::Haptics::Vibrate(milliseconds, amplitude);
}

}  // namespace game
