/*
 * On start, colours the indicator from the holder's flag, makes sure a table exists, then
 * broadcasts it. The table must be in place first because the broadcast dereferences it.
 */
#include "game/data/DebugBalance.h"

#include "game/data/DebugBalanceLoaded.h"

namespace game {

engine::Color DebugBalance::ConnectionColor(bool correctConnection) {
  return correctConnection ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
}

void DebugBalance::Start() {
  DebugBalanceLoaded* holder = DebugBalanceLoaded::Instante();
  if (!holder) return;
  if (connectionImage) connectionImage->color = ConnectionColor(holder->correctConnection);
  if (!holder->data) {
    holder->data = holder->BuildTable();
    holder->isLoaded = true;
  }
  onLoaded.Invoke(*holder->data);
}

}  // namespace game
