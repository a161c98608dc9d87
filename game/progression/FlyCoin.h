#pragma once
// A pooled coin that flies to the HUD's coin counter and raises the shown coin count.
#include <cstdint>

#include "game/audio/SoundId.h"
#include "game/progression/FlyingReward.h"

namespace game {

class FlyCoin : public FlyingReward {
 public:
  int32_t moneyCount = 0;
  SoundId landSound;  // played when the coin reaches the counter

 protected:
  engine::RectTransform* FindTarget() const override;
  void Land() override;
};

}  // namespace game
