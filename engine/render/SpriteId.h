#pragma once
// A picture the front end can draw, by its place in the game's sprite index. The engine only
// carries it (an Image's sprite, a material's main texture, a SpriteRenderer's sprite); the
// front end looks it up in the art it was built with. The game names pictures through
// constants generated with its art, so a picture that does not exist does not build.
#include <cstdint>

namespace engine {

struct SpriteId {
  uint16_t index = 0xFFFF;  // 0xFFFF: no picture

  constexpr bool valid() const { return index != 0xFFFF; }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const SpriteId&) const = default;
};

// No picture: an image drawn as a plain tinted rectangle, a material with no texture.
inline constexpr SpriteId kNoSprite{};

}  // namespace engine
