#pragma once
// The banner service. The game never shows a banner, so it requests nothing; it only keeps
// its place among the advertising services.
#include "game/core/Singleton.h"

namespace game {

class AdsControllerBanner : public Singleton<AdsControllerBanner> {
 public:
  // From its start on, the service's object survives scene loads.
  void Start() override;
};

}  // namespace game
