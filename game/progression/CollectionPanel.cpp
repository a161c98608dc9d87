#include "game/progression/CollectionPanel.h"

#include "engine/platform/Log.h"

namespace game {

void CollectionPanel::ShowCardInfo(EntityType type, int entityLevel, bool) {
  // The collection's cards come with the collection screen; until then every card is missing.
  engine::Log::Write("Missing collection card: " + UnitKey(type, entityLevel));
}

}  // namespace game
