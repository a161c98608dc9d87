#pragma once
// The position in the chapter and level sequence, the visible room, the enemy army of the
// current level (generated from a health budget and kept in the preference store so a
// replay meets the same army), and the room transitions after a fight.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/core/GameTypes.h"
#include "game/core/LevelChapter.h"
#include "game/core/Singleton.h"
#include "game/data/BalanceTable.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Entity;
class LevelBar;
class LocationSwitcher;
class MergeEnemySlot;
struct SaveData;

// One entry of a stored army: "FighterLVL2_0" is a level-2 Fighter on enemy slot 0.
struct StoredArmyEntry {
  EntityType type = EntityType::Fighter;
  int level = 1;
  int slot = 0;
};
// Parses a stored army text ("FighterLVL2_0:ArcherLVL1_4"); false for an empty text, an
// empty entry, an unknown unit, a slot outside [0, slotCount) or a slot used twice.
bool ParseStoredArmy(std::string_view text, int slotCount, std::vector<StoredArmyEntry>& out);
// The enemy health budget of a level: round(factor x baseHealth), factor 1 at global level 0
// and coefficient^(global + 1) otherwise; saturates at the 32-bit range.
int32_t LevelHealthBudget(int32_t globalLevel, float levelCoefficient, int32_t baseHealth);
// The slots open to a kind, by ascending priority (earlier slot wins a tie); priorities below
// 1 are left out.
std::vector<MergeEnemySlot*> SlotsByPriority(const std::vector<MergeEnemySlot*>& slots, bool fighters);

class LevelController : public Singleton<LevelController> {
 public:
  static constexpr float kExitWalkSeconds = 2.5f;
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr float kEnterSettleSeconds = 0.5f;
  static constexpr float kStillSpeed = 0.1f;

  std::vector<LevelChapter> levelChapters;  // set in the scene, in play order
  int32_t baseLevelHealth = 90;             // "BASE HP"
  std::vector<MergeEnemySlot*> enemySlots;  // set in the scene
  engine::Transform* nextRoomPosition = nullptr;
  engine::Transform* prevRoomPosition = nullptr;
  engine::GameObject* switchRoomFade = nullptr;
  LevelBar* levelBar = nullptr;
  LocationSwitcher* locationSwitcher = nullptr;
  int32_t currentChapter = 0;
  int32_t currentLevel = 0;
  int32_t currentGlobalLevel = 0;
  int32_t levelLoop = 0;

  void Awake() override;

  void LoadLevel();
  void NextLevel();
  void PrevLevel();
  void NextChapter();
  void PrevChapter();
  LevelChapter& GetCurrectChapter();
  engine::Routine ToNextRoom();
  engine::Routine ReplayRoom();
  void OnBalanceLoaded(const BalanceTable& data);
  void OnDataLoaded(const SaveData& saveData);

  // "{0}_{1}_{2}" with the global level, chapter and level.
  std::string ArmyKey() const;
  int LevelCount() const;  // levels in the current chapter

 private:
  void SetRoomActive(bool active);
  void GenerateArmy(const std::string& key);
  void ClampPosition();
};

}  // namespace game
