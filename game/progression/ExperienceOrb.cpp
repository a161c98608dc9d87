/*
 * Supplies the target and the landing effect for the flight in FlyingReward. Landing passes
 * experienceCount to the player level controller, which also takes the orb off its count of flying
 * orbs.
 */
#include "game/progression/ExperienceOrb.h"

#include "game/core/GameController.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/UIController.h"

namespace game {

engine::RectTransform* ExperienceOrb::FindTarget() const {
  UIController* ui = UIController::Instante();
  return ui ? ui->experienceOrb : nullptr;
}

void ExperienceOrb::Land() {
  if (GameController* gc = GameController::Instante(); gc && gc->playerLevelController)
    gc->playerLevelController->CollectExperience(experienceCount);
}

}  // namespace game
