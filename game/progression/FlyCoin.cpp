#include "game/progression/FlyCoin.h"

#include "game/audio/AudioManager.h"

#include "engine/math/Math.h"
#include "game/core/GameController.h"
#include "game/progression/UIController.h"

namespace game {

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
