#pragma once
// The result screen: win or lose title, the spinning multiplier wheel, claiming the
// multiplied coins through a rewarded advertisement, and the coin flight to the HUD.
#include <array>
#include <span>
#include <cstdint>
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/audio/SoundId.h"
#include "game/core/GameTypes.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

// One sector of the multiplier wheel: needle angles strictly between `from` and `to`
// (degrees, counter-clockwise) pay `multiplier`.
struct WheelSector {
  float from = 0;
  float to = 0;
  int multiplier = 2;
};

// The multiplier of the first of `sectors` holding a needle angle in degrees (any value; read
// modulo 360); 2 on a bound, between sectors, for a non-finite angle or without sectors.
int WheelMultiplier(float angleDegrees, std::span<const WheelSector> sectors);

class ResultPanel : public engine::Component {
 public:
  static constexpr int kFlyCoinCount = 25;
  static constexpr int kAutoMultiplier = 5;

  float spinSpeed = 1;                        // needle: 900 x spinSpeed degrees per second
  std::span<const WheelSector> wheelSectors;  // set in the scene
  SoundId resultSound;                        // the panel comes up
  SoundId collectSound;                       // the needle stops and the coins take off
  engine::GameObject* winTitle = nullptr;
  engine::GameObject* loseTitle = nullptr;
  engine::GameObject* wheelParticles = nullptr;
  engine::RectTransform* stopper = nullptr;
  engine::Text* winMoneyText = nullptr;
  engine::Text* claimBtnText = nullptr;
  engine::GameObject* noThanksBtn = nullptr;
  engine::GameObject* nextBtn = nullptr;
  engine::GameObject* replayBtn = nullptr;
  engine::Image* claimBtn = nullptr;
  engine::Animator* claimBtnAnim = nullptr;
  std::array<engine::SpriteId, 2> claimButtonSprites;  // [0] ad ready, [1] not ready
  engine::RectTransform* resultCoinsTr = nullptr;      // where the flying coins start
  bool isCollected = false;
  ResultGameType resultType = ResultGameType::Lose;
  bool isCompleted = false;

  void OnEnable() override;
  void Update() override;

  void Result(ResultGameType type);
  int GetWheelMultiplier() const;
  // Collects the wheel's coins (through a rewarded advertisement after the first level);
  // nothing when there is nothing to collect.
  void Claim();
  // Whether the fight earned coins for the wheel to multiply.
  bool HasCoinsToClaim() const;
  void Collect();
  void NoThanks();
  void NextLevel();
  void ReplayLevel();
  void GameResultInterstitials();
  void CompleteAd();
  void FailAd();

  // The needle's angle about the screen axis, degrees in [0, 360).
  float NeedleAngle() const;
  void SetNeedleAngle(float degrees);

 private:
  engine::Routine CoinFlight(int32_t sum, int count, engine::Vec3 start);
  engine::Routine AutoCollect(int wanted);
  void ShowClaimButton(bool show);
  void Close();
  int32_t _unflownCoins = 0;
  float _needleAngle = 0;  // degrees, [0, 360)  // wheel coins whose flight has not started yet
};

}  // namespace game
