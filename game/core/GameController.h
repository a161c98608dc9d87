#pragma once
// The centre of play: the game state, both armies of the fight, the player's coins, the
// automatic fight loop and the rewards of every killed enemy.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/core/GameTypes.h"
#include "game/core/Singleton.h"
#include "game/data/BalanceTable.h"

namespace engine {
class Camera;
}

namespace game {

class Entity;
class PlayerLevelController;
class SkillsController;
struct SaveData;

// The nearest unit of `candidates` that is not dead, by straight-line distance from `from`
// to its position `at` (at[j] is where candidates[j] stands); the earliest in the list wins
// a tie. Null when every candidate is dead. The fight loop's target search.
Entity* NearestLivingUnit(engine::Vec3 from, const std::vector<Entity*>& candidates, const std::vector<engine::Vec3>& at);

// Splits `total` over `count` parts: each part is the remainder divided by `count`
// (truncated), the last part takes what is left.
std::vector<int32_t> SplitReward(int32_t total, int32_t count);

class GameController : public Singleton<GameController> {
 public:
  static constexpr int32_t MAX_ENTITY_LEVEL = game::MAX_ENTITY_LEVEL;
  static constexpr float kHalfPassSeconds = 0.1f;  // a fight-loop pass waits twice this

  bool FreeWheel = false;                                  // set in the scene, read by the result screen
  PlayerLevelController* playerLevelController = nullptr;  // set in the scene
  SkillsController* skillsController = nullptr;            // set in the scene
  bool canUseRewardAd = true;
  bool dataLoaded = false;  // the save record has been handed out: the scene is playable
  GameState gameState = GameState::Lobby;
  ResultGameType resultType = ResultGameType::Lose;
  int32_t moneyCount = 0;
  int32_t moneyCountVisible = 0;
  int32_t collectMoneyCount = 0;
  std::vector<Entity*> playerArmy;
  std::vector<Entity*> enemyArmy;
  // Drops of a killed enemy, by its level - 1: coins and experience drawn in [min, max),
  // from the balance table.
  std::array<int32_t, MAX_ENTITY_LEVEL> moneyMin{};
  std::array<int32_t, MAX_ENTITY_LEVEL> moneyMax{};
  std::array<int32_t, MAX_ENTITY_LEVEL> experienceMin{};
  std::array<int32_t, MAX_ENTITY_LEVEL> experienceMax{};
  // How many orbs and coins carry those drops to the HUD, drawn in [min, max); set in the scene.
  int32_t orbCountMin = 0, orbCountMax = 0;
  int32_t coinCountMin = 0, coinCountMax = 0;
  engine::Camera* cam = nullptr;
  int32_t playerLifeCount = 0;  // living units counted in the latest pass
  int32_t enemyLifeCount = 0;

  void Awake() override;

  void StartFight();
  engine::Routine AutoFight();
  // One pass of the fight loop: counts the living units of each side, switches every agent
  // on and keeps each living unit walking toward its (nearest living) target.
  void FightPass();
  void ResultGame(ResultGameType type);
  void KillEnemy(Entity* ent);
  void CollectMoney(int32_t count);
  int32_t CountOfLiveEnemies() const;
  void OnBalanceLoaded(const BalanceTable& data);
  void OnDataLoaded(const SaveData& saveData);
  void Replay();
  void NextLevel();
  void GameResultInterstitials(ResultGameType type);

  // The passive multiplier of `type` (1 without a skill service or when not owned).
  float GetMultiplier(SkillType type) const;

 private:
  void SpawnDrops(const char* poolName, Entity* ent, int32_t total, int32_t count, bool orbs);
  std::vector<engine::Vec3> _playerPositions, _enemyPositions;  // scratch of FightPass
};

}  // namespace game
