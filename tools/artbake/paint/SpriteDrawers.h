#pragma once
// Sprite drawers kept in their own files (skill icons, cards, room decorations), gathered by
// the sprite registry.
#include <span>
#include <string_view>

#include "content/assets/Image.h"
#include "tools/artbake/paint/Painter.h"

namespace content::art {

struct SpriteEntry {
  std::string_view name;
  int w, h;
  SliceInsets slices;
  Vec2 pivot;
  void (*draw)(Painter&);
};

std::span<const SpriteEntry> SkillIconEntries();
std::span<const SpriteEntry> CardEntries();
std::span<const SpriteEntry> DecorationEntries();

}  // namespace content::art
