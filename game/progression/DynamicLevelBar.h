#pragma once
// A stepped chapter bar: one picture per level, showing the levels already done, the current
// one and those still to come.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SpriteId.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class DynamicLevelBar : public engine::Component {
 public:
  engine::SpriteId currentLevelSprite;
  engine::SpriteId nextLevelSprite;
  engine::SpriteId completeLevelSprite;
  std::vector<engine::Image*> allLevels;  // one per step, in order

  // Shows the first `count` steps and hides the rest.
  void SetLevels(int count);
  // Marks the shown steps: done before `currentLevel`, current at it, to come after it.
  void UpdateBar(int currentLevel);
};

}  // namespace game
