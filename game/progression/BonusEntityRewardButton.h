#pragma once
// One lobby button of a parked bonus unit.
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

class BonusEntityRewardButton : public engine::Component {
 public:
  EntityType type = EntityType::Fighter;  // design-time: the kind this button parks
  engine::Animator* anim = nullptr;
  engine::Image* img = nullptr;
  int level = 0;  // the level parked

  // Slides in: "Right" for the Archer button, "Left" for the Fighter button.
  void OnEnable() override;
  void OnClick();
};

}  // namespace game
