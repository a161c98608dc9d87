#pragma once
// Lets an animation event switch its object off: the event calls "DisableObject".
#include "engine/scene/Component.h"

namespace game {

class AnimatorObjectDisabler : public engine::Component {
 public:
  static constexpr const char* kDisableOperation = "DisableObject";

  void Awake() override;
  void DisableObject();
};

}  // namespace game
