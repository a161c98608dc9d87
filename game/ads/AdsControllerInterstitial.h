#pragma once
// Interstitial advertisements. The game does not pace them: every request goes straight to
// the ad manager's "ShowAds", which decides whether one is shown.
#include <string_view>

#include "game/core/Singleton.h"

namespace game {

class AdsControllerInterstitial : public Singleton<AdsControllerInterstitial> {
 public:
  // From its start on, the service's object survives scene loads.
  void Start() override;

  // Requests an interstitial through ADControlMerge::theNext; the placement is not sent.
  void ShowAdInterstitials(std::string_view placement);
};

}  // namespace game
