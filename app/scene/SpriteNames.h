#pragma once
// Internal to the scene renderer: the sprite names the scenes use, resolved to the
// procedural art's names. Scenes may use a short name ("gear") or the art's own
// ("settings_gear"); both draw the same picture.
#include <string_view>

namespace app::scene {

// The art's name for a sprite name, or "" when the art has no such sprite.
std::string_view ResolveSprite(std::string_view name);

}  // namespace app::scene
