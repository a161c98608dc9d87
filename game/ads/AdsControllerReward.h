#pragma once
// Rewarded advertisements: records what the reward is for and pays it when the app next
// regains focus after an advertisement started. No completion callback from the platform
// side is used: an advertisement that started counts as watched once the app is back.
#include <string_view>

#include "game/core/GameTypes.h"
#include "game/core/Singleton.h"

namespace game {

class AdsControllerReward : public Singleton<AdsControllerReward> {
 public:
  bool takeReward = false;
  AdRewardType rewardType = AdRewardType::MoneyWheel;

  // From its start on, the service's object survives scene loads.
  void Start() override;
  // Regaining focus pays the pending reward, once.
  void OnApplicationFocus(bool hasFocus) override;

  void ShowAdReward(std::string_view placement, AdRewardType type);
  bool HaveRewardAd() const;
  void OnRewardedAdReceivedRewardEvent();
};

}  // namespace game
