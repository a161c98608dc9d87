/*
 * Plays the slide-in when activated and, on a click, hands its kind and parked level to
 * BonusEntityReward, which requests the advertisement.
 */
#include "game/progression/BonusEntityRewardButton.h"

#include "engine/anim/Animator.h"
#include "game/progression/BonusEntityReward.h"

namespace game {

void BonusEntityRewardButton::OnEnable() {
  if (anim) anim->SetTrigger(type == EntityType::Archer ? "Right" : "Left");
}

void BonusEntityRewardButton::OnClick() {
  if (BonusEntityReward* reward = BonusEntityReward::Instante()) reward->GetEntity(type, level);
}

}  // namespace game
