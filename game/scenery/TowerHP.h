#pragma once
// Hit points of a diorama structure (or of a target tank); at 0 its tag becomes
// "Castle_Destroyed".
#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

class TowerHP : public engine::Component {
 public:
  int32_t CastleHp = 20;

  void Dmg_2(int32_t DMG_2count);  // saturating
  void Update() override;
};

}  // namespace game
