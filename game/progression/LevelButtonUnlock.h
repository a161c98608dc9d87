#pragma once
// A lobby button whose image is enabled only from a level of the chapter on.
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class LevelButtonUnlock : public engine::Component {
 public:
  int minNeedLevel = 0;
  engine::Image* _img = nullptr;

  void Awake() override;
  void OnEnable() override;
  void UpdateState();
};

}  // namespace game
