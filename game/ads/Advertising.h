#pragma once
// The readiness test of the result screen's claim button.
#include "game/core/Singleton.h"

namespace game {

class Advertising : public Singleton<Advertising> {
 public:
  bool CheckAd() const;
};

}  // namespace game
