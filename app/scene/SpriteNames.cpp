/*
 * Turns a sprite name used by a scene into the art's own name by asking the art first and then
 * scanning a short alias table, so an alias counts only when no sprite has that name.
 */
#include "app/scene/SpriteNames.h"

#include <utility>

#include "content/art/Sprites.h"

namespace app::scene {

namespace {

constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {"bar_back", "health_bar_bg"},
    {"bar_fill", "health_bar_fill"},
    {"health_back", "health_bar_bg"},
    {"health_fill", "health_bar_fill"},
    {"gear", "settings_gear"},
    {"settings", "settings_gear"},
    {"cards", "collection_book"},
    {"collection", "collection_book"},
    {"book", "collection_book"},
    {"modes", "star"},
    {"notice", "panel_dark"},
    {"claim_ready", "button_green"},
    {"claim_unready", "button_grey"},
    {"button", "button_blue"},
    {"slot", "slot_default"},
    {"experience", "orb"},
    {"money", "coin"},
};

}  // namespace

std::string_view ResolveSprite(std::string_view name) {
  if (name.empty()) return {};
  if (const content::art::SpriteInfo* info = content::art::FindSprite(name)) return info->name;
  for (const auto& [alias, art] : kAliases) {
    // The target goes back without a second lookup, so it must match the art's own spelling.
    if (alias == name) return art;
  }
  return {};
}

}  // namespace app::scene
