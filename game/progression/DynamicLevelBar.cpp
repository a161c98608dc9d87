/*
 * Shows as many steps as the chapter has levels, then paints them by comparing zero-based indices
 * with the current level. SetLevels has to run first, since UpdateBar stops at the first missing
 * or inactive step.
 */
#include "game/progression/DynamicLevelBar.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

void DynamicLevelBar::SetLevels(int count) {
  for (size_t i = 0; i < allLevels.size(); ++i)
    if (allLevels[i]) allLevels[i]->gameObject()->SetActive(static_cast<int64_t>(i) < count);
}

void DynamicLevelBar::UpdateBar(int currentLevel) {
  for (size_t i = 0; i < allLevels.size(); ++i) {
    engine::Image* step = allLevels[i];
    if (!step || !step->gameObject()->activeInHierarchy()) break;
    int64_t n = static_cast<int64_t>(i);
    step->sprite = n == currentLevel ? currentLevelSprite : n < currentLevel ? completeLevelSprite : nextLevelSprite;
  }
}

}  // namespace game
