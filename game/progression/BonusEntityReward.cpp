/*
 * Keeps at most one declined offer per kind in the preferences and mirrors it on a lobby button.
 * ShowRewardEntity writes the level, Start reads it back through ParkedLevel, and DisableAd
 * deletes it. GetEntity leaves the entry in place: it goes when the panel's payout calls
 * DisableAd, so an unfinished advertisement does not lose the offer.
 */
#include "game/progression/BonusEntityReward.h"

#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ads/AdsControllerReward.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/progression/BonusEntityRewardButton.h"
#include "game/progression/CollectionKeys.h"
#include "game/progression/UIController.h"

namespace game {

int BonusEntityReward::ParkedLevel(EntityType type) {
  int level = engine::PlayerPrefs::GetInt(RewardEntityKey(type), kNoOffer);
  return level >= 1 && level <= MAX_ENTITY_LEVEL ? level : kNoOffer;
}

BonusEntityRewardButton* BonusEntityReward::ButtonFor(EntityType type) const {
  if (type == EntityType::Fighter) return fighterButton;
  if (type == EntityType::Archer) return archerButton;
  return nullptr;
}

void BonusEntityReward::ShowButton(EntityType type, int level) {
  BonusEntityRewardButton* button = ButtonFor(type);
  if (!button) return;
  const std::vector<engine::SpriteId>& sprites = type == EntityType::Archer ? archerSprites : fighterSprites;
  // Level 3 takes sprites[2]. A level past the end of the list keeps the button's present picture,
  // and the button is shown all the same.
  if (button->img && level >= 1 && static_cast<size_t>(level) <= sprites.size())
    button->img->sprite = sprites[static_cast<size_t>(level - 1)];
  // Set before activation, because a click passes this level on to GetEntity.
  button->level = level;
  button->gameObject()->SetActive(true);
}

void BonusEntityReward::Start() {
  for (BonusEntityRewardButton* button : {fighterButton, archerButton})
    if (button) button->gameObject()->SetActive(false);
  for (EntityType type : {EntityType::Fighter, EntityType::Archer})
    if (int level = ParkedLevel(type); level != kNoOffer) ShowButton(type, level);
}

void BonusEntityReward::ShowRewardEntity(EntityType type, int level) {
  // Other kinds have no button, so nothing is stored for them.
  if (type != EntityType::Fighter && type != EntityType::Archer) return;
  engine::PlayerPrefs::SetInt(RewardEntityKey(type), level);
  ShowButton(type, level);
}

void BonusEntityReward::DisableAd(EntityType type) {
  if (type != EntityType::Fighter && type != EntityType::Archer) return;
  engine::PlayerPrefs::DeleteKey(RewardEntityKey(type));
  if (BonusEntityRewardButton* button = ButtonFor(type)) button->gameObject()->SetActive(false);
}

void BonusEntityReward::GetEntity(EntityType type, int level) {
  BonusEntityPanel* panel = BonusEntityPanel::Instante();
  if (!panel)
    if (UIController* ui = UIController::Instante()) panel = ui->bonusEntityPanel;
  if (panel) {
    // Written before the advertisement is requested, because OnAdComplete pays out whatever unit
    // these two fields name.
    panel->entityType = type;
    panel->entityLevel = level;
  }
  if (AdsControllerReward* reward = AdsControllerReward::Instante()) reward->ShowAdReward("lobby", AdRewardType::BonusEntity);
}

}  // namespace game
