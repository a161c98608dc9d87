/*
 * Runs one wheel round each time the panel is switched on: the needle spins in Update until
 * isCollected is set, and Collect pays by the multiplier under it. Collect is reached from Claim,
 * from CompleteAd after an advertisement, or from AutoCollect on the opening level. The extra
 * coins go to the game controller at once, while CoinFlight spreads them over flying pictures.
 * _unflownCoins ties that flight to Close, which adds whatever has not taken off to the shown
 * count.
 */
#include "game/progression/ResultPanel.h"

#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADControlMerge.h"
#include "game/ads/AdsControllerReward.h"
#include "game/ads/Advertising.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/ObjectPooling.h"
#include "game/progression/FlyCoin.h"
#include "game/progression/UIController.h"
#include "game/progression/UiPlacement.h"

namespace game {

namespace {
void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
void SetText(engine::Text* t, int64_t value) {
  if (t) t->text = std::to_string(value);
}
}  // namespace

int WheelMultiplier(float z, std::span<const WheelSector> sectors) {
  if (!std::isfinite(z)) return 2;
  // fmod keeps the sign, so 750 becomes 30 but -30 stays -30 until the next line makes it 330.
  z = std::fmod(z, 360.0f);
  if (z < 0) z += 360.0f;
  for (const WheelSector& s : sectors)
    if (z > s.from && z < s.to) return s.multiplier;
  return 2;
}

float ResultPanel::NeedleAngle() const { return _needleAngle; }

void ResultPanel::SetNeedleAngle(float degrees) {
  float z = std::isfinite(degrees) ? std::fmod(degrees, 360.0f) : 0.0f;
  _needleAngle = z < 0 ? z + 360.0f : z;
  if (stopper) stopper->transform().SetLocalEulerAngles({0, 0, _needleAngle});
}

int ResultPanel::GetWheelMultiplier() const { return WheelMultiplier(NeedleAngle(), wheelSectors); }

void ResultPanel::ShowClaimButton(bool show) {
  if (claimBtn) claimBtn->gameObject()->SetActive(show);
}

void ResultPanel::OnEnable() {
  isCollected = false;
  isCompleted = false;
  _unflownCoins = 0;
  Show(wheelParticles, false);
  Show(winTitle, false);
  Show(loseTitle, false);
  Show(nextBtn, false);
  Show(replayBtn, false);
  Show(noThanksBtn, true);
  ShowClaimButton(true);
  LevelController* lc = LevelController::Instante();
  // Started after the buttons are reset, because AutoCollect hides the two that were just switched
  // on.
  if (lc && lc->currentChapter == 0 && lc->currentLevel == 0) StartRoutine(AutoCollect(kAutoMultiplier));
}

void ResultPanel::Result(ResultGameType type) {
  resultType = type;
  AudioManager::Effect(resultSound);
  Show(winTitle, type == ResultGameType::Win);
  Show(loseTitle, type == ResultGameType::Lose);
}

void ResultPanel::Update() {
  Advertising* ads = Advertising::Instante();
  bool ready = ads && ads->CheckAd();
  if (claimBtn) claimBtn->sprite = claimButtonSprites[ready ? 0 : 1];
  if (claimBtnAnim) claimBtnAnim->SetTrigger(ready ? "Active" : "Unactive");
  if (!isCollected) {
    // At spinSpeed 1 a frame of 0.02 seconds turns the needle by 18 degrees.
    SetNeedleAngle(NeedleAngle() + engine::Time::deltaTime() * 900.0f * spinSpeed);
    GameController* gc = GameController::Instante();
    int64_t sum = gc ? static_cast<int64_t>(gc->collectMoneyCount) * GetWheelMultiplier() : 0;
    SetText(winMoneyText, sum);
    SetText(claimBtnText, sum);
    // A claim that would pay nothing (a fight that earned no coins) is not offered: the
    // advertisement it plays would reward nothing.
    if (!HasCoinsToClaim()) ShowClaimButton(false);
  }
}

bool ResultPanel::HasCoinsToClaim() const {
  GameController* gc = GameController::Instante();
  return gc && gc->collectMoneyCount > 0;
}

void ResultPanel::Claim() {
  if (!HasCoinsToClaim()) return;
  Advertising* ads = Advertising::Instante();
  UIController* ui = UIController::Instante();
  if (!(ads && ads->CheckAd())) {
    if (ui) Show(ui->noAdInfo, true);
    return;
  }
  GameController* gc = GameController::Instante();
  LevelController* lc = LevelController::Instante();
  // These cases collect at once, without showing an advertisement.
  if ((gc && gc->FreeWheel) || (lc && lc->currentGlobalLevel == 0)) {
    Collect();
  } else if (gc && gc->canUseRewardAd) {
    // Stops the needle before the advertisement, so CompleteAd pays the multiplier the player
    // stopped at. FailAd clears the flag and the needle spins on.
    isCollected = true;
    if (AdsControllerReward* reward = AdsControllerReward::Instante())
      reward->ShowAdReward("wheel_reward", AdRewardType::MoneyWheel);
  }
}

void ResultPanel::Collect() {
  Show(noThanksBtn, false);
  ShowClaimButton(false);
  isCollected = true;
  AudioManager::Effect(collectSound);
  Show(wheelParticles, true);
  GameController* gc = GameController::Instante();
  int64_t collected = gc ? gc->collectMoneyCount : 0;
  // Just the part above the collected coins: 120 coins at multiplier 3 give 360 - 120 = 240. The
  // product is taken in 64 bits and saturated afterwards.
  int32_t extra = engine::SaturateToInt(std::max<int64_t>(0, collected * GetWheelMultiplier() - collected));
  Show(nextBtn, resultType == ResultGameType::Win);
  Show(replayBtn, resultType == ResultGameType::Lose);
  if (gc) gc->CollectMoney(extra);
  engine::Vec3 start{};
  if (resultCoinsTr) {
    engine::Vec2 p = ScreenCenter(*resultCoinsTr);
    start = {p.x, p.y, 0};
  }
  // Set before the flight starts, so closing the panel during its opening half second still
  // credits the full amount.
  _unflownCoins = extra;
  StartRoutine(CoinFlight(extra, kFlyCoinCount, start));
}

engine::Routine ResultPanel::CoinFlight(int32_t sum, int count, engine::Vec3 start) {
  co_await engine::Wait::Seconds(0.5f);
  int32_t remaining = sum;
  // Integer division leaves a remainder for the last coin: 240 over 25 coins is 9 each, and the
  // last one carries 240 - 24 x 9 = 24.
  int32_t share = count > 0 ? sum / count : sum;
  ObjectPooling* pool = ObjectPooling::Instante();
  UIController* ui = UIController::Instante();
  for (int i = 0; i < count; ++i) {
    SetText(winMoneyText, remaining);
    engine::GameObject* go = pool ? pool->GetObject("FlyCoin", true) : nullptr;
    // Scatters the starting points by up to a tenth of each coordinate: x = 500 starts between 450
    // and 550.
    float fx = engine::Random::Range(0.9f, 1.1f);
    float fy = engine::Random::Range(0.9f, 1.1f);
    (void)engine::Random::Range(0.9f, 1.1f);  // depth: coins fly in the screen plane
    int32_t carried = i == count - 1 ? remaining : share;
    remaining -= share;
    if (go) {
      if (ui && ui->collectPanel) go->transform().SetParent(&ui->collectPanel->transform(), false);
      if (engine::RectTransform* rect = engine::RectTransform::Of(go)) MoveToScreenPoint(*rect, {start.x * fx, start.y * fy});
      if (FlyCoin* coin = go->GetComponent<FlyCoin>()) {
        coin->moneyCount = carried;
        // Reduced only when a coin has really taken its share; if the pool gives none, the amount
        // stays here for Close to credit.
        _unflownCoins -= carried;
      }
    }
    co_await engine::Wait::FixedStep();
  }
  // The loop subtracts the plain share even for the last coin, so remaining can end above zero (15
  // in the 240 example) and the text is set to 0 directly.
  SetText(winMoneyText, 0);
}

engine::Routine ResultPanel::AutoCollect(int wanted) {
  Show(noThanksBtn, false);
  ShowClaimButton(false);
  co_await engine::Wait::Seconds(engine::Random::Range(0.5f, 1.25f));
  while (!isCollected) {
    // Collect sets isCollected, which ends the loop. If a frame carries the needle past the wanted
    // sector, the loop waits for a later pass.
    if (GetWheelMultiplier() == wanted) Collect();
    co_await engine::Wait::EndOfFrame();
  }
}

void ResultPanel::NoThanks() {
  if (resultType == ResultGameType::Win) NextLevel();
  else ReplayLevel();
}

void ResultPanel::Close() {
  ADControlMerge::theNext();
  isCompleted = true;
  // Coins of the wheel that have not taken off yet still reach the shown balance.
  if (_unflownCoins > 0)
    if (GameController* gc = GameController::Instante()) {
      // Raises the shown count alone, since Collect has already handed the amount to CollectMoney.
      gc->moneyCountVisible = engine::SaturatingAdd(gc->moneyCountVisible, _unflownCoins);
      if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
    }
  // Cleared so that another Close cannot credit the same coins twice.
  _unflownCoins = 0;
  gameObject()->SetActive(false);
  if (UIController* ui = UIController::Instante()) Show(ui->inGamePanel, false);
}

void ResultPanel::NextLevel() { Close(); }
void ResultPanel::ReplayLevel() { Close(); }
void ResultPanel::GameResultInterstitials() { ADControlMerge::theNext(); }
void ResultPanel::CompleteAd() { Collect(); }
void ResultPanel::FailAd() { isCollected = false; }

}  // namespace game
