#pragma once
// A sprite of the baked art, by its place in the index (the engine's SpriteId). Content names
// sprites only through the constants the art bake writes (content::assets::sprite::coin, ...),
// or through tables of them, so a sprite the art does not have fails to build.
#include <string_view>

#include "engine/render/SpriteId.h"

namespace content::assets {

using engine::kNoSprite;
using engine::SpriteId;

struct SpriteEntry;

// The sprite's name in the index; empty for kNoSprite (or an id past the index).
std::string_view SpriteName(SpriteId id);
// The sprite's entry in the index; null for kNoSprite (or an id past the index).
const SpriteEntry* Sprite(SpriteId id);

}  // namespace content::assets

// The generated constants, one for every baked sprite.
#include "content/assets/SpriteIds.h"
