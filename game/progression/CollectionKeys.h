#pragma once
// The preference keys of the card collection and the bonus units, and the rules read from
// them.
#include <string>

#include "game/core/GameTypes.h"

namespace game {

// "HaveCard_{0}LVL{1}": 1 once the card of that kind and level is open.
std::string HaveCardKey(EntityType type, int level);
// "have_new_card_" + the kind's name in lower case: new cards of that kind not yet seen.
std::string NewCardKey(EntityType type);
// "RewardEntity_{0}": the level of the declined bonus unit of that kind waiting in the lobby.
std::string RewardEntityKey(EntityType type);

// Whether the card of that kind and level is open (its key holds 1).
bool IsCardOpen(EntityType type, int level);
// The open cards of both kinds, levels 1..MAX_ENTITY_LEVEL.
int CountOpenedCards();
// "you opened {0} cards out of {1}".
std::string OpenedCardsText(int opened, int total);

}  // namespace game
