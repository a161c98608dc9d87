/*
 * Writes the chapter caption and the fill: 3 of 4 gives 0.75, and a maximum of 0 or less gives an
 * empty bar.
 */
#include "game/progression/LevelBar.h"

#include <string>

#include "engine/ui/Graphic.h"

namespace game {

void LevelBar::SetChapter(int chapter) {
  if (levelText) levelText->text = "CHAPTER " + std::to_string(chapter);
}

void LevelBar::UpdateBar(int currentLevel, int maxLevels) {
  if (fillLine) fillLine->fillAmount = maxLevels > 0 ? static_cast<float>(currentLevel) / static_cast<float>(maxLevels) : 0.0f;
}

}  // namespace game
