/*
 * Opens the panel unless a merge grid is locked or in a drag; without a grid it opens.
 */
#include "game/progression/GamemodesPanel.h"

#include "engine/scene/GameObject.h"
#include "game/merge/MergeGrid.h"

namespace game {

void GamemodesPanel::OpenGameModes() {
  MergeGrid* grid = MergeGrid::Instante();
  if (grid && (!grid->canMove || grid->isDrag)) return;
  if (gameModesPanel) gameModesPanel->SetActive(true);
}

}  // namespace game
