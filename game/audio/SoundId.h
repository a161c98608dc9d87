#pragma once
// A sound clip of the baked art, by its place in the game's clip index. Game components hold
// the clips they play as fields of this type, set in the scene from the constants the art
// bake generates (content::assets::sound::coin, ...), so a clip that does not exist does not
// build.
#include <cstdint>

namespace game {

struct SoundId {
  uint16_t index = 0xFFFF;  // 0xFFFF: no sound

  constexpr bool valid() const { return index != 0xFFFF; }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const SoundId&) const = default;
};

// No sound: a component whose clip the scene left unset stays silent.
inline constexpr SoundId kNoSound{};

}  // namespace game
