/*
 * Turns collected experience into levels, keeping the total and the thresholds on one running
 * scale that does not restart at a level-up. Loading, levelling up and resetting all recompute the
 * two thresholds around the current level, and the bar shows where the total lies between them.
 * The thresholds must therefore be set before the bar is drawn.
 */
#include "game/progression/PlayerLevelController.h"

#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/skills/SkillsController.h"

namespace game {

int32_t ExperienceThreshold(int32_t level, int32_t baseExperience, float coefficient) {
  if (level <= 1) return baseExperience;
  // With base 100 and coefficient 1.45, level 2 begins at 210 and level 3 at 305.
  float v = static_cast<float>(baseExperience) * std::pow(coefficient, static_cast<float>(level));
  return engine::RoundToInt(v);
}

void PlayerLevelController::Awake() {
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
}

void PlayerLevelController::OnBalanceLoaded(const BalanceTable& data) {
  _baseExperience = engine::RoundToInt(data.Get("BASE XP"));
  _levelCoefficient = data.Get("XP COEFFICIENT");
}

void PlayerLevelController::SetThresholds(int32_t prevLevel, int32_t nextLevel) {
  _experienceToPrevLevel = ExperienceThreshold(prevLevel, _baseExperience, _levelCoefficient);
  _experienceToNextLevel = ExperienceThreshold(nextLevel, _baseExperience, _levelCoefficient);
}

void PlayerLevelController::OnDataLoaded(const SaveData& saveData) {
  // A record never holds level 0 or less; such a value is read as level 1.
  currentLevel = std::max(saveData.currentPlayerLevel, 1);
  // The record's total is kept as it is, also above the next threshold (one orb raises one
  // level at most, so play reaches such totals); only a negative one cannot be played.
  currentExperience = saveData.currentPlayerExperience;
  if (currentExperience < 0) {
    engine::Log::Write("Saved player experience " + std::to_string(currentExperience) + " is negative; using 0");
    currentExperience = 0;
  }
  // At the highest 32-bit level the addition saturates, so both thresholds are equal and BarFill
  // takes its empty-span branch.
  SetThresholds(currentLevel, engine::SaturatingAdd(currentLevel, 1));
  UpdateLevelBar();
}

void PlayerLevelController::CollectExperience(int32_t count) {
  flyingOrbs -= 1;
  currentExperience = engine::SaturatingAdd(currentExperience, count);
  // The level comes before the bar, which needs the new thresholds, and the save comes last so
  // that it follows both changes.
  UpdateLevel();
  UpdateLevelBar();
  SaveLoadManager::SaveData();
}

void PlayerLevelController::UpdateLevel() {
  // One call raises one level at most: at level 1 a total of 320 gives level 2, and the next orb
  // gives level 3.
  if (currentExperience < _experienceToNextLevel) return;
  recievedNewLevels += 1;
  currentLevel = engine::SaturatingAdd(currentLevel, 1);
  SetThresholds(currentLevel, engine::SaturatingAdd(currentLevel, 1));
  AudioManager::Effect(levelUpSound);
  // While an earlier offer is still open the new level is just counted, so a second offer does not
  // start on top of it.
  if (recievedNewLevels <= 1)
    if (GameController* gc = GameController::Instante(); gc && gc->skillsController) gc->skillsController->ReceiveNewLevel();
}

float PlayerLevelController::BarFill() const {
  // Widened to 64 bits so the difference cannot overflow. Between 210 and 305, a total of 250
  // fills 40/95, about 0.42.
  int64_t span = static_cast<int64_t>(_experienceToNextLevel) - _experienceToPrevLevel;
  if (span <= 0) return currentExperience >= _experienceToNextLevel ? 1.0f : 0.0f;
  float f = static_cast<float>(static_cast<int64_t>(currentExperience) - _experienceToPrevLevel) / static_cast<float>(span);
  return std::clamp(f, 0.0f, 1.0f);
}

void PlayerLevelController::UpdateLevelBar() {
  if (levelText) levelText->text = "level " + std::to_string(currentLevel);
  if (levelLine) levelLine->fillAmount = BarFill();
}

void PlayerLevelController::ResetLevel() {
  currentLevel = 1;
  // With the default base of 100 this equals the threshold of level 1, so the bar starts empty.
  currentExperience = kResetExperience;
  SetThresholds(1, 2);
  if (GameController* gc = GameController::Instante(); gc && gc->skillsController) gc->skillsController->ResetSkills();
  UpdateLevelBar();
  SaveLoadManager::SaveData();
}

}  // namespace game
