#pragma once
// The start-fight button's look: idles with 200 coins or more, blinks below.
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

class StartFightButton : public engine::Component {
 public:
  static constexpr int kIdleMoney = 200;
  engine::Animator* anim = nullptr;

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace game
