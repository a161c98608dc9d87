#pragma once
// A pooled experience orb that flies to the HUD's experience icon and adds its experience.
#include <cstdint>

#include "game/progression/FlyingReward.h"

namespace game {

class ExperienceOrb : public FlyingReward {
 public:
  int32_t experienceCount = 0;

 protected:
  engine::RectTransform* FindTarget() const override;
  void Land() override;
};

}  // namespace game
