/*
 * Flies coins that are already owned to the HUD counter, so the counter trails the balance until
 * they land. Each landing raises the shown count, and ShownBalance works out the same count from
 * the owned one.
 */
#include "game/progression/FlyCoin.h"

#include "game/audio/AudioManager.h"

#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "game/core/GameController.h"
#include "game/progression/UIController.h"

namespace game {

int64_t FlyCoin::InFlight() {
  engine::World* world = engine::World::Current();
  int64_t sum = 0;
  if (world)
    for (FlyCoin* coin : world->FindObjectsOfType<FlyCoin>()) sum += coin->moneyCount;
  return sum;
}

// With 500 owned and coins worth 60 in flight it gives 440.
int32_t FlyCoin::ShownBalance(int32_t owned) { return engine::SaturateToInt(static_cast<int64_t>(owned) - InFlight()); }

engine::RectTransform* FlyCoin::FindTarget() const {
  UIController* ui = UIController::Instante();
  return ui ? ui->balanceCoin : nullptr;
}

void FlyCoin::Land() {
  AudioManager::Effect(landSound);
  if (GameController* gc = GameController::Instante())
    gc->moneyCountVisible = engine::SaturatingAdd(gc->moneyCountVisible, moneyCount);
  if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
}

}  // namespace game
