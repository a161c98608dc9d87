/*
 * Offers one bonus unit and carries the answer through. InitializeEntity stores the kind and
 * level, which NoThanks and OnAdComplete read later. GetIt asks for an advertisement, and
 * OnAdComplete puts the unit on the merge board; NoThanks passes the offer to BonusEntityReward,
 * whose lobby button can write the same two fields and request an advertisement itself.
 */
#include "game/progression/BonusEntityPanel.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/ObjectPooling.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/BonusEntityReward.h"
#include "game/progression/CollectionCard.h"
#include "game/progression/FlyBonusEntity.h"
#include "game/progression/UIController.h"
#include "game/progression/UiPlacement.h"
#include "game/units/Entity.h"

namespace game {

engine::GameObject* BonusEntityPanel::PanelObject() const { return panel ? panel : gameObject(); }
void BonusEntityPanel::Open() { PanelObject()->SetActive(true); }
void BonusEntityPanel::Close() { PanelObject()->SetActive(false); }

void BonusEntityPanel::Update() {
  // The object holding this component can stay active while the screen is hidden, so the screen's
  // own state is tested.
  if (!PanelObject()->activeInHierarchy()) return;
  bool ready = ADControlMerge::IsRewardedReady();
  if (claimBtn) claimBtn->sprite = claimButtonSprites[ready ? 0 : 1];
  if (claimBtnAnim) {
    // The look not wanted is withdrawn, so that a trigger left pending while its state was
    // already on show cannot switch the button back.
    claimBtnAnim->ResetTrigger(ready ? "Unactive" : "Active");
    claimBtnAnim->SetTrigger(ready ? "Active" : "Unactive");
  }
}

void BonusEntityPanel::InitializeEntity(EntityType type, int level) {
  // Stored before the card is looked up: with no matching card the picture and texts stay as they
  // were, yet decline and payout still have the right unit.
  entityType = type;
  entityLevel = level;
  CollectionCard* card = nullptr;
  for (CollectionCard* c : allCollectionCards)
    if (c && c->entityType == type && c->entityLevel == level) {
      card = c;
      break;
    }
  if (!card) return;
  if (entityImage) entityImage->sprite = card->infoSprite;
  // Damage and health are read from a pooled unit, and show 0 when there is none.
  Entity* unit = IdlePooledUnit(type, level);
  if (damageText) damageText->text = std::to_string(unit ? unit->damage : 0);
  if (healthText) healthText->text = std::to_string(unit ? unit->health : 0);
  if (levelText) levelText->text = "LVL " + std::to_string(level);
}

void BonusEntityPanel::GetIt() {
  if (ADControlMerge::IsRewardedReady()) {
    if (AdsControllerReward* reward = AdsControllerReward::Instante())
      reward->ShowAdReward("bonus_entity", AdRewardType::BonusEntity);
  } else if (UIController* ui = UIController::Instante(); ui && ui->noAdInfo) {
    ui->noAdInfo->SetActive(true);
  }
}

void BonusEntityPanel::NoThanks() {
  UIController* ui = UIController::Instante();
  ObjectPooling* pool = ObjectPooling::Instante();
  if (engine::GameObject* go = pool ? pool->GetObject("FlyBonusEntity", true) : nullptr) {
    // Parented first and placed afterwards, so the position is worked out under the final parent.
    if (ui && ui->lobbyPanel) go->transform().SetParent(&ui->lobbyPanel->transform(), false);
    engine::RectTransform* own = engine::RectTransform::Of(PanelObject());
    if (engine::RectTransform* rect = engine::RectTransform::Of(go); rect && own) MoveToScreenPoint(*rect, ScreenCenter(*own));
    if (FlyBonusEntity* fly = go->GetComponent<FlyBonusEntity>()) {
      if (fly->img && entityImage) fly->img->sprite = entityImage->sprite;
      engine::RectTransform* target = nullptr;
      // Archers fly to the right button, any other kind to the left; without a UIController the
      // target is null.
      if (ui) target = entityType == EntityType::Archer ? ui->rightAdEntity : ui->leftAdEntity;
      fly->Initialize(target);
    }
  }
  Close();
  // Runs even when no flying picture could be made, so the offer is still parked.
  if (BonusEntityReward* reward = BonusEntityReward::Instante()) reward->ShowRewardEntity(entityType, entityLevel);
}

void BonusEntityPanel::OnAdComplete() {
  Close();
  // A payout with no offer made in this scene (the advertisement outlived the scene that
  // asked for it) has no unit to pay, and leaves the parked offers alone.
  if (entityLevel < 1) return;
  if (MergeGrid* grid = MergeGrid::Instante()) grid->AddEntity(entityType, entityLevel, false, -1, true);
  // The lobby button of that kind is withdrawn whether the payout came from this screen or from
  // that button.
  if (BonusEntityReward* reward = BonusEntityReward::Instante()) reward->DisableAd(entityType);
}

void BonusEntityPanel::OnAdFail() { Close(); }

}  // namespace game
