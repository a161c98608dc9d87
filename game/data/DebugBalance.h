#pragma once
// The balance broadcaster of the game scene: when it starts it hands the holder's table to
// every registered consumer, in registration order, and colours the connection indicator.
#include "engine/ui/Graphic.h"
#include "game/core/Broadcast.h"
#include "game/data/BalanceTable.h"

namespace game {

class DebugBalance : public engine::Component {
 public:
  // Consumers register when they are created; each call gets the table once, when the
  // broadcaster starts. A consumer added after that gets nothing.
  inline static Broadcast<const BalanceTable&> onLoaded;

  engine::Image* connectionImage = nullptr;  // set in the scene; may be none

  // Red (1, 0, 0, 1) while the holder's correctConnection is false, green when true.
  static engine::Color ConnectionColor(bool correctConnection);

  // Without a live holder nothing happens at all. A holder whose table is not built yet
  // (it has not started) builds it now, so consumers always see the complete table.
  void Start() override;
};

}  // namespace game
