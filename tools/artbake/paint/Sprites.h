#pragma once
// The game's procedural sprites, made by name at any scale. Every sprite has a native size
// (its design size in pixels at scale 1), and the 9-slice ones have slice insets.
#include <span>
#include <string_view>

#include "content/assets/Image.h"
#include "content/visuals/WheelSectors.h"
#include "engine/math/Math.h"

namespace content::art {

struct SpriteInfo {
  std::string_view name;
  int w = 0, h = 0;    // native size
  SliceInsets slices;  // non-empty for 9-slice sprites (panels, buttons, bars)
  engine::Vec2 pivot;  // rotation pivot in native pixels (the needle's pin, ...)
};

// Every sprite, in a stable order.
std::span<const SpriteInfo> Sprites();
// Null for an unknown name.
const SpriteInfo* FindSprite(std::string_view name);

// The sprite drawn at scale times its native size (at least 1x1). An unknown name gives an
// empty image.
Image MakeSprite(std::string_view name, float scale = 1.0f);
// The sprite drawn to fit exactly w x h; a 9-slice sprite keeps its corners at
// cornerScale times their native size and stretches its edges and centre.
Image MakeSpriteSized(std::string_view name, int w, int h, float cornerScale = 1.0f);

}  // namespace content::art
