#pragma once
// Hit points of a diorama enemy body; at 0 its tag becomes "Dead".
#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

class EnemyHp : public engine::Component {
 public:
  int32_t EnemyHP = 30;

  void Dmg(int32_t DMGcount);  // saturating
  void Update() override;
};

}  // namespace game
