/*
 * Connects the game's state to the HUD and its panels. Loading a save and opening a chest both
 * refresh the top panel after a delay, while other code can call UpdateTopPanelInfo directly. The
 * chest keeps its own counter in the preferences, apart from the save record, and its reward grows
 * with that counter. Panels are switched on before they are filled in.
 */
#include "game/progression/UIController.h"

#include "game/progression/FlyCoin.h"

#include <string>

#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/BonusEntityPanel.h"
#include "game/progression/CollectionPanel.h"
#include "game/progression/ResultPanel.h"

namespace game {

namespace {
bool ActiveInScene(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
}  // namespace

void UIController::Awake() {
  Singleton::Awake();
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
}

void UIController::Start() {
  rewardCount = engine::PlayerPrefs::GetInt(kChestCountKey, 1);
  ShowChestReward();
}

void UIController::ShowChestReward() {
  // The first chest pays one step and the third pays three. Multiplying as double and saturating
  // keeps a large count from overflowing.
  rewardCoin = engine::SaturateToInt(static_cast<double>(rewardCount) * kChestCoinStep);
  if (rewardCoinText) rewardCoinText->text = "+" + std::to_string(rewardCoin);
}

void UIController::UpdateTopPanelInfo() {
  if (LevelController* lc = LevelController::Instante(); lc && levelText)
    levelText->text = "LEVEL " + std::to_string(static_cast<int64_t>(lc->currentLevel) + 1);
  if (GameController* gc = GameController::Instante(); gc && moneyText) moneyText->text = std::to_string(gc->moneyCountVisible);
  if (collectionKnob)
    collectionKnob->SetActive(engine::PlayerPrefs::GetInt("have_new_card_fighter", 0) >= 1 ||
                              engine::PlayerPrefs::GetInt("have_new_card_archer", 0) >= 1);
}

void UIController::ResultGame(ResultGameType type) {
  if (skillButtons) skillButtons->SetActive(false);
  if (resultPanel) {
    // Must come before Result: switching the panel on runs its OnEnable, which hides both titles,
    // and Result then shows the right one.
    resultPanel->gameObject()->SetActive(true);
    resultPanel->Result(type);
  }
}

void UIController::ShowBonusEntity(EntityType type, int level) {
  MergeGrid* grid = MergeGrid::Instante();
  // Without a free slot on the grid the offer is dropped, as the unit would have nowhere to go.
  if (!grid || !grid->HaveEmptySlots() || !bonusEntityPanel) return;
  bonusEntityPanel->Open();
  // The panel takes the level counted from 0, so level 1 is passed as 0.
  bonusEntityPanel->InitializeEntity(type, level - 1);
}

bool UIController::HaveOverlayPanel() const {
  return ActiveInScene(gameModesPanel) || ActiveInScene(settingsPanel) ||
         (collectionPanel && ActiveInScene(collectionPanel->panel));
}

void UIController::OnDataLoaded(const SaveData&) {
  Invoke([this] { UpdateTopPanelInfo(); }, kTopPanelDelay);
}

void UIController::openChest() {
  if (ADControlMerge::IsRewardedReady()) {
    if (AdsControllerReward* reward = AdsControllerReward::Instante())
      reward->ShowAdReward("coin_reward", AdRewardType::OpenChest);
  } else if (noAdInfo) {
    noAdInfo->SetActive(true);
  }
}

void UIController::openChestResult() {
  if (GameController* gc = GameController::Instante()) {
    // The owned count rises first because the shown one is derived from it: 1000 owned, a reward
    // of 300 and 200 in flight give 1300 owned and 1100 shown.
    gc->moneyCount = engine::SaturatingAdd(gc->moneyCount, rewardCoin);
    // Coins still flying to the counter add themselves when they land.
    gc->moneyCountVisible = FlyCoin::ShownBalance(gc->moneyCount);
  }
  SaveLoadManager::SaveData();
  // Raised after the payment, so the player receives the amount that was on display and the next
  // chest shows one step more.
  rewardCount = engine::SaturatingAdd(rewardCount, 1);
  ShowChestReward();
  engine::PlayerPrefs::SetInt(kChestCountKey, rewardCount);
  Invoke([this] { UpdateTopPanelInfo(); }, kTopPanelDelay);
}

}  // namespace game
