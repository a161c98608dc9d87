#pragma once
// A seat of a turning wheel (a child of the wheel) that keeps hanging straight down.
#include "engine/scene/Component.h"

namespace game {

class FerrisWheel_SeatsPos : public engine::Component {
 public:
  // After all per-frame work: the seat's rotation relative to the wheel becomes the
  // shortest rotation turning the wheel's down (its negated up) into the world's down.
  void LateUpdate() override;
};

}  // namespace game
