/*
 * Pays rewards in two steps joined by takeReward and rewardType. ShowAdReward records the purpose
 * and sets the flag once an advertisement reports that it started; the next focus gain clears the
 * flag and pays through the controller that owns that kind of reward. Controllers are looked up at
 * payment time, and a missing one means nothing is paid.
 */
#include "game/ads/AdsControllerReward.h"

#include <string>

#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "game/ads/ADControlMerge.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/progression/ResultPanel.h"
#include "game/progression/UIController.h"
#include "game/skills/SkillsController.h"

namespace game {

void AdsControllerReward::ShowAdReward(std::string_view placement, AdRewardType type) {
  if (GameController* gc = GameController::Instante()) gc->canUseRewardAd = false;
  engine::Log::Write("Rewarded Load : " + std::string(placement) + " : " + std::string(ToString(type)));
  rewardType = type;
  // Clearing the flag first keeps an earlier unpaid advertisement from being paid under the new
  // type if this one does not start.
  takeReward = false;
  // The video is requested only after the readiness check passes, and both must answer true before
  // a focus gain pays.
  if (ADControlMerge::IsRewardedReady() && ADControlMerge::RewardedVideo()) takeReward = true;
}

void AdsControllerReward::Start() { world().DontDestroyOnLoad(gameObject()); }

bool AdsControllerReward::HaveRewardAd() const { return ADControlMerge::IsRewardedReady(); }

void AdsControllerReward::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus || !takeReward) return;
  // Cleared before paying, so a further focus event finds nothing pending.
  takeReward = false;
  OnRewardedAdReceivedRewardEvent();
}

void AdsControllerReward::OnRewardedAdReceivedRewardEvent() {
  if (GameController* gc = GameController::Instante()) gc->canUseRewardAd = true;
  UIController* ui = UIController::Instante();
  MergeGrid* grid = MergeGrid::Instante();
  switch (rewardType) {
    case AdRewardType::MoneyWheel:
      if (ui && ui->resultPanel) ui->resultPanel->CompleteAd();
      break;
    case AdRewardType::BuyFighter:
    case AdRewardType::BuyArcher: {
      EntityType kind = rewardType == AdRewardType::BuyFighter ? EntityType::Fighter : EntityType::Archer;
      // Each purchase adds two entities of the chosen kind, one per call.
      if (grid)
        for (int i = 0; i < 2; ++i) grid->AddEntity(kind, 1, true, -1, true);
      break;
    }
    case AdRewardType::OpenChest:
      if (ui) ui->openChestResult();
      break;
    case AdRewardType::GetSkill:
      if (GameController* gc = GameController::Instante(); gc && gc->skillsController) gc->skillsController->OnAdComplete();
      break;
    case AdRewardType::BonusEntity:
      if (BonusEntityPanel* panel = BonusEntityPanel::Instante()) panel->OnAdComplete();
      break;
    default:  // a purpose outside the table pays nothing
      break;
  }
}

}  // namespace game
