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

  // The coins on their way to the counter in the current world: owned already, not yet shown.
  static int64_t InFlight();
  // The count the counter shows with no coin flying: `owned` less the coins still flying
  // (they add themselves as they land).
  static int32_t ShownBalance(int32_t owned);

 protected:
  engine::RectTransform* FindTarget() const override;
  void Land() override;
};

}  // namespace game
