/*
 * Forwards the chosen kind and level to the live board, or does nothing without one.
 */
#include "game/data/DebugAddEntity.h"

#include "game/merge/MergeGrid.h"

namespace game {

void DebugAddEntity::AddEntity() {
  if (MergeGrid* grid = MergeGrid::Instante()) grid->AddEntity(entityType, entityLevel, false, -1, true);
}

}  // namespace game
