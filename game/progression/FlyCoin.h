#pragma once
// A pooled coin that flies to the HUD's coin counter and raises the shown coin count.
#include <cstdint>

#include "game/progression/FlyingReward.h"

namespace game {

class FlyCoin : public FlyingReward {
 public:
  int32_t moneyCount = 0;

 protected:
  engine::RectTransform* FindTarget() const override;
  void Land() override;
};

}  // namespace game
