#pragma once
// The chapter progress bar of the lobby.
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LevelBar : public engine::Component {
 public:
  engine::Image* fillLine = nullptr;
  engine::Text* levelText = nullptr;

  void SetChapter(int chapter);                     // "CHAPTER {0}"
  void UpdateBar(int currentLevel, int maxLevels);  // fill = current / max
};

}  // namespace game
