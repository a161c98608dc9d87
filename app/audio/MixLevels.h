#pragma once
// How each of the game's clips sits in the mix: its level against the music, how many of it
// may sound at once, how soon after the last one another may start, and whether it ducks
// everything else while it plays (the level-up chime). The mixer's design data, by clip name.
#include <string_view>

namespace app {

struct ClipMix {
  float gain = 1.0f;         // linear, on top of the source's own volume
  int maxVoices = 4;         // at once; a newer voice takes over from the oldest
  float minSpacing = 0.0f;   // seconds after the newest voice of the clip before another may start
  bool ducksOthers = false;  // while it plays, every other voice is lowered by kDuckGain
};

// The level of everything else while a ducking clip plays.
inline constexpr float kDuckGain = 0.35f;  // about -9 dB

// The clip's place in the mix; a clip not named here plays at full level with the default cap.
ClipMix MixFor(std::string_view clipName);

}  // namespace app
