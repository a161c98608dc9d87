#pragma once
// A sprite of the baked art, by its place in the index. Content names sprites only through
// the constants the art bake writes (content::assets::sprite::coin, ...), so a sprite the
// art does not have fails to build.
#include <cstdint>
#include <string_view>

namespace content::assets {

struct SpriteId {
  uint16_t index = 0xFFFF;
  constexpr bool operator==(const SpriteId&) const = default;
};

// No picture: an image drawn as a plain tinted rectangle (or set later by the game).
inline constexpr SpriteId kNoSprite{};

// The sprite's name in the index; empty for kNoSprite.
std::string_view SpriteName(SpriteId id);

}  // namespace content::assets

// The generated constants, one for every baked sprite.
#include "content/assets/SpriteIds.h"
