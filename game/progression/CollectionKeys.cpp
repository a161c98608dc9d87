/*
 * Builds the preference keys for the collection and reads the open flags back; a card counts as
 * open only when its stored value is exactly 1.
 */
#include "game/progression/CollectionKeys.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/prefs/PlayerPrefs.h"

namespace game {

std::string HaveCardKey(EntityType type, int level) { return "HaveCard_" + UnitKey(type, level); }

std::string NewCardKey(EntityType type) {
  std::string kind(ToString(type));
  // Taking unsigned char matters: tolower is undefined for negative values other than EOF.
  std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "have_new_card_" + kind;
}

std::string RewardEntityKey(EntityType type) { return "RewardEntity_" + std::string(ToString(type)); }

bool IsCardOpen(EntityType type, int level) { return engine::PlayerPrefs::GetInt(HaveCardKey(type, level), 0) == 1; }

// Tests both kinds at each level, so the result lies between 0 and 2 x MAX_ENTITY_LEVEL.
int CountOpenedCards() {
  int opened = 0;
  for (int level = 1; level <= MAX_ENTITY_LEVEL; ++level)
    for (EntityType type : {EntityType::Fighter, EntityType::Archer})
      if (IsCardOpen(type, level)) ++opened;
  return opened;
}

std::string OpenedCardsText(int opened, int total) {
  return "you opened " + std::to_string(opened) + " cards out of " + std::to_string(total);
}

}  // namespace game
