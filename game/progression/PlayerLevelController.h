#pragma once
// The player's level within the current chapter: experience from landed orbs, the level
// curve, the experience bar, and the skill offer of every new level.
#include <cstdint>

#include "engine/scene/Component.h"
#include "game/audio/SoundId.h"
#include "game/data/BalanceTable.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

struct SaveData;

// Total experience at which level n begins: T(1) = base, T(n) = round(base x coef^n) for
// n >= 2 (single precision), saturating at the 32-bit range.
int32_t ExperienceThreshold(int32_t level, int32_t baseExperience, float coefficient);

class PlayerLevelController : public engine::Component {
 public:
  static constexpr int32_t kResetExperience = 100;

  engine::Text* levelText = nullptr;   // "level {0}"
  engine::Image* levelLine = nullptr;  // progress inside the current level
  SoundId levelUpSound;
  int32_t _baseExperience = 100;
  float _levelCoefficient = 1.45f;
  int32_t _experienceToNextLevel = 0;
  int32_t _experienceToPrevLevel = 0;
  int32_t currentLevel = 1;
  int32_t currentExperience = 100;  // running total since the last reset
  int32_t recievedNewLevels = 0;    // level-ups whose offer has not been closed yet
  int32_t flyingOrbs = 0;           // orbs spawned and not yet landed

  void Awake() override;

  void OnBalanceLoaded(const BalanceTable& data);
  void OnDataLoaded(const SaveData& saveData);
  void CollectExperience(int32_t count);
  void UpdateLevel();
  void UpdateLevelBar();
  void ResetLevel();
  // The bar's fill amount, 0..1.
  float BarFill() const;

 private:
  void SetThresholds(int32_t prevLevel, int32_t nextLevel);
};

}  // namespace game
