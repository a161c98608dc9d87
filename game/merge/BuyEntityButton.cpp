/*
 * Sells one kind of unit from a button, for coins or for a rewarded advertisement. Awake sets the
 * default price rule and subscribes to the balance table, whose values may replace it. Update
 * compares the money with the current price each frame and stores the mode in _adMode, which OnBuy
 * later reads to choose the coin or the advertisement path. The purchase count lives in
 * PlayerPrefs, and the price is derived from it again after each coin purchase.
 */
#include "game/merge/BuyEntityButton.h"

#include "game/progression/FlyCoin.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerReward.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/data/DebugBalance.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/TutorialController.h"
#include "game/progression/UIController.h"

namespace game {

namespace {

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // Taking unsigned char matters: std::tolower is undefined for a negative char value.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

int32_t BuyPrice(int32_t basePrice, float priceCoefficient, int32_t boughtCount) {
  float factor = 1;
  // The exponent skips 1: with base 50 and coefficient 1.5 the prices run 50, then 50 x 2.25 =
  // 112.5, rounded to 112, then 168.75, rounded to 169. Widening to 64 bits keeps the + 1 from
  // overflowing at the largest count.
  if (boughtCount != 0) factor = std::pow(priceCoefficient, static_cast<float>(static_cast<int64_t>(boughtCount) + 1));
  return engine::RoundToInt(static_cast<float>(basePrice) * factor);
}

std::string BuyCountKey(EntityType type) { return std::string(ToString(type)) + "BuyCount"; }

void BuyEntityButton::Awake() {
  _priceCoefficient = kDefaultPriceCoefficient;
  _basePrice = kDefaultBasePrice;
  UpdatePrice();
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
}

void BuyEntityButton::OnBalanceLoaded(const BalanceTable& data) {
  // A key missing from the table keeps the price rule it had.
  float value = 0;
  if (data.TryGet("BASE PRICE", value)) _basePrice = engine::RoundToInt(value);
  if (data.TryGet("PRICE COEFFICIENT", value)) _priceCoefficient = value;
  UpdatePrice();
}

void BuyEntityButton::UpdatePrice() {
  // The price is cached here, so whatever changes the base, the coefficient or the stored count
  // must call this again.
  _currentPrice = BuyPrice(_basePrice, _priceCoefficient, engine::PlayerPrefs::GetInt(BuyCountKey(_type), 0));
  if (_priceText) _priceText->text = std::to_string(_currentPrice);
}

void BuyEntityButton::Update() {
  // Every frame exactly one of the four panels shows; each is switched once, to its state
  // for this frame.
  GameController* gc = GameController::Instante();
  LevelController* lc = LevelController::Instante();
  int32_t money = gc ? gc->moneyCount : 0;
  int32_t globalLevel = lc ? lc->currentGlobalLevel : 0;
  // A missing controller counts as zero money or level 0, so without a LevelController there is no
  // advertisement offer.
  _adMode = money < _currentPrice && globalLevel > 0;
  bool available = false;
  if (_adMode) {
    MergeGrid* grid = MergeGrid::Instante();
    available = ADControlMerge::IsRewardedReady() && grid && grid->HaveEmptySlots();
  } else {
    // Free slots are not considered here, so the button can look active over a full board;
    // OnBuyForCoins then shows the notice.
    available = money >= _currentPrice;
  }
  Show(_activePanel, !_adMode && available);
  Show(_unactivePanel, !_adMode && !available);
  Show(_adActivePanel, _adMode && available);
  Show(_adUnactivePanel, _adMode && !available);
  if (_img) _img->sprite = available ? _activeSprite : _unactiveSprite;
  if (_priceText) {
    _priceText->color = !_adMode && available ? kWhite : kGrey;
    _priceText->gameObject()->SetActive(!_adMode);
  }
}

void BuyEntityButton::OnBuy() {
  if (_adMode) OnBuyForAd();
  else OnBuyForCoins();
}

void BuyEntityButton::OnBuyForAd() {
  MergeGrid* grid = MergeGrid::Instante();
  UIController* ui = UIController::Instante();
  // The board is checked before the advertisement, so a full board is the notice shown when both
  // stand in the way.
  if (!grid || !grid->HaveEmptySlots()) {
    if (ui) Show(ui->noEmptyCellsInfo, true);
    return;
  }
  if (!ADControlMerge::IsRewardedReady()) {
    if (ui) Show(ui->noAdInfo, true);
    return;
  }
  GameController* gc = GameController::Instante();
  if (!gc || !gc->canUseRewardAd) return;
  AdsControllerReward* reward = AdsControllerReward::Instante();
  if (!reward) return;
  AdRewardType type = _type == EntityType::Archer ? AdRewardType::BuyArcher : AdRewardType::BuyFighter;
  reward->ShowAdReward("get_" + Lower(ToString(_type)) + "_reward", type);
}

void BuyEntityButton::OnBuyForCoins() {
  MergeGrid* grid = MergeGrid::Instante();
  GameController* gc = GameController::Instante();
  if (!grid || !gc) return;
  if (!grid->canMove || grid->isDrag) return;
  if (!grid->HaveEmptySlots()) {
    // Nowhere to put it: the player is told rather than left with a press that does nothing.
    if (UIController* ui = UIController::Instante()) Show(ui->noEmptyCellsInfo, true);
    return;
  }
  // _adMode dates from the last Update, so the balance is compared again before paying.
  if (gc->moneyCount < _currentPrice) return;
  // Placed after the refusals above, so a rejected press leaves the tutorial at step 0.
  if (TutorialController* tc = TutorialController::Instante(); tc && tc->GetCurrentStep() == 0) tc->NextStep();
  gc->moneyCount = engine::SaturatingAdd(gc->moneyCount, -static_cast<int64_t>(_currentPrice));
  // Coins still flying to the counter are owned already and add themselves as they land:
  // the counter shows the balance without them, or they would be counted twice.
  gc->moneyCountVisible = FlyCoin::ShownBalance(gc->moneyCount);
  grid->AddEntity(_type, 1, true, -1, true);
  if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
  std::string key = BuyCountKey(_type);
  // The count must be stored before UpdatePrice reads it: a first purchase makes it 1, moving a
  // price of 50 to 112.
  engine::PlayerPrefs::SetInt(key, engine::SaturatingAdd(engine::PlayerPrefs::GetInt(key, 0), 1));
  UpdatePrice();
}

}  // namespace game
