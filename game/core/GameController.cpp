/*
 * Carries a fight from the lobby to its result and pays for kills. Load callbacks fill in the
 * coins and drop ranges first; StartFight then gathers the player's units, moves the state to
 * Fight and starts AutoFight, which repeats FightPass until one side has no living unit and
 * ResultGame hands over to the level controller. KillEnemy credits coins and uses SpawnDrops to
 * send out orbs and coins, and orbs still in flight hold the loop back. The state field gates all
 * of this: StartFight needs Lobby, and AutoFight runs only while it reads Fight.
 */
#include "game/core/GameController.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/ADControlMerge.h"
#include "game/audio/Vibration.h"
#include "game/core/LevelController.h"
#include "game/core/ObjectPooling.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/merge/TutorialController.h"
#include "game/progression/ExperienceOrb.h"
#include "game/progression/FlyCoin.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/UIController.h"
#include "game/progression/UiPlacement.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"
#include "game/units/EntityHealthIndicatorController.h"

namespace game {

Entity* NearestLivingUnit(engine::Vec3 from, const std::vector<Entity*>& candidates, const std::vector<engine::Vec3>& at) {
  Entity* best = nullptr;
  float bestDistance = 0;
  for (size_t j = 0; j < candidates.size() && j < at.size(); ++j) {
    Entity* c = candidates[j];
    if (!c || c->isDeath) continue;
    float d = engine::Distance(from, at[j]);
    // The null test admits the first living candidate whatever its distance, since `bestDistance`
    // means nothing until then. The strict comparison is what keeps the earlier unit on a tie.
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// A count of zero or less gives an empty list; otherwise the parts add up to `total`. The divisor
// stays at the full count while the remainder shrinks, so the last part tends to be the largest:
// 10 over 3 gives 3, then 7 / 3 = 2, then the remaining 5. A total smaller than the count puts
// everything in the last part: 2 over 5 gives 0, 0, 0, 0, 2.
std::vector<int32_t> SplitReward(int32_t total, int32_t count) {
  std::vector<int32_t> parts;
  if (count <= 0) return parts;
  int32_t remaining = total;
  for (int32_t i = 0; i < count; ++i) {
    int32_t part = i == count - 1 ? remaining : remaining / count;
    parts.push_back(part);
    remaining -= part;
  }
  return parts;
}

void GameController::Awake() {
  Singleton::Awake();
  cam = engine::Camera::main();
  // Registering with this component as owner lets the list drop the callback once the controller
  // is destroyed, so the captured pointer is not used after that.
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
  engine::Application::targetFrameRate = 60;
}

float GameController::GetMultiplier(SkillType type) const {
  return skillsController ? skillsController->GetMultiplier(type) : 1.0f;
}

// Keys are built from the level, and level n is stored at index n - 1: "GoldLVL1Min" goes to
// moneyMin[0]. KillEnemy uses the same offset.
void GameController::OnBalanceLoaded(const BalanceTable& data) {
  for (int n = 1; n <= MAX_ENTITY_LEVEL; ++n) {
    std::string lvl = std::to_string(n);
    size_t i = static_cast<size_t>(n - 1);
    moneyMin[i] = engine::RoundToInt(data.Get("GoldLVL" + lvl + "Min"));
    moneyMax[i] = engine::RoundToInt(data.Get("GoldLVL" + lvl + "Max"));
    experienceMin[i] = engine::RoundToInt(data.Get("ExperienceLVL" + lvl + "Min"));
    experienceMax[i] = engine::RoundToInt(data.Get("ExperienceLVL" + lvl + "Max"));
  }
}

void GameController::OnDataLoaded(const SaveData& saveData) {
  // Both counters start equal, so the displayed amount has nothing to catch up on after a load.
  moneyCount = moneyCountVisible = saveData.moneyCount;
  dataLoaded = true;
}

void GameController::StartFight() {
  // A fight starts from a settled lobby only: not while one runs or a drop is under way.
  if (gameState != GameState::Lobby) return;
  MergeGrid* grid = MergeGrid::Instante();
  if (grid && (!grid->canMove || grid->isDrag)) return;
  TutorialController* tc = TutorialController::Instante();
  // Without a tutorial the step reads -1. Starting a fight completes step 2 only; at other steps
  // the tutorial is left where it is.
  int step = tc ? tc->GetCurrentStep() : -1;
  engine::Log::Write("TutorialController:" + std::to_string(step));
  if (tc && step == 2) tc->NextStep();
  collectMoneyCount = 0;
  // Must be set before AutoFight starts, because its loop tests the state on entry and would end
  // at once.
  gameState = GameState::Fight;
  // Rebuilt from the grid for each fight, so it matches the current board. Empty slots are left
  // out, which lets the loops below use the pointers without a null test.
  playerArmy.clear();
  if (grid)
    for (MergeSlot* slot : grid->_allGridSlots)
      if (slot && slot->entity) playerArmy.push_back(slot->entity);
  for (Entity* unit : playerArmy) {
    unit->isEnemy = false;
    unit->ResetStats();
    if (unit->anim) unit->anim->SetTrigger("Idle");
  }
  for (Entity* unit : enemyArmy) {
    unit->isEnemy = true;
    unit->ResetStats();
    if (unit->anim) unit->anim->SetTrigger("Idle");
  }
  if (skillsController) skillsController->ResetCooldown();
  if (UIController* ui = UIController::Instante()) {
    if (ui->skillButtons) ui->skillButtons->SetActive(true);
    if (ui->inGamePanel) ui->inGamePanel->SetActive(true);
    if (ui->lobbyPanel) ui->lobbyPanel->SetActive(false);
    if (ui->healthIndicator) ui->healthIndicator->SpawnIndicators();
  }
  StartRoutine(AutoFight());
}

void GameController::FightPass() {
  playerLifeCount = 0;
  enemyLifeCount = 0;
  for (Entity* unit : playerArmy) unit->SetAgentActive(true);
  for (Entity* unit : enemyArmy) unit->SetAgentActive(true);
  // Positions do not change during a pass: read each once.
  auto positions = [](const std::vector<Entity*>& army, std::vector<engine::Vec3>& out) {
    // Clearing keeps the capacity, so repeated passes reuse the storage. Entry i must stay the
    // position of army[i], as the target search pairs them by index.
    out.clear();
    for (Entity* unit : army) out.push_back(unit->transform().position());
  };
  positions(playerArmy, _playerPositions);
  positions(enemyArmy, _enemyPositions);
  auto pass = [](const std::vector<Entity*>& army, const std::vector<engine::Vec3>& at, const std::vector<Entity*>& opponents,
                 const std::vector<engine::Vec3>& opponentsAt, int32_t& lifeCount) {
    for (size_t i = 0; i < army.size(); ++i) {
      Entity* unit = army[i];
      if (unit->isDeath) continue;
      ++lifeCount;
      // A unit keeps its target while it has one; the search runs only when there is none. If no
      // opponent lives the search gives null and the unit gets no move order in this pass.
      if (!unit->targetEnemy) unit->targetEnemy = NearestLivingUnit(at[i], opponents, opponentsAt);
      if (unit->targetEnemy) unit->MoveToPosition(unit->targetEnemy->transform().position());
    }
  };
  pass(playerArmy, _playerPositions, enemyArmy, _enemyPositions, playerLifeCount);
  pass(enemyArmy, _enemyPositions, playerArmy, _playerPositions, enemyLifeCount);
}

// Each round takes at least 0.2 seconds, plus the time orbs are in flight. The outcome is judged
// on the counts taken at the start of the round, so a death during the waits shows up in the next
// one.
engine::Routine GameController::AutoFight() {
  while (gameState == GameState::Fight) {
    FightPass();
    co_await engine::Wait::Seconds(kHalfPassSeconds);
    while (playerLevelController && playerLevelController->flyingOrbs > 0) co_await engine::Wait::EndOfFrame();
    co_await engine::Wait::Seconds(kHalfPassSeconds);
    // Tested first, so a round in which both sides count zero is a win. ResultGame changes the
    // state, which ends the loop after the frame wait below.
    if (enemyLifeCount <= 0) {
      for (Entity* unit : playerArmy)
        if (!unit->isDeath) unit->SetAgentActive(false);
      ResultGame(ResultGameType::Win);
    } else if (playerLifeCount <= 0) {
      for (Entity* unit : enemyArmy)
        if (!unit->isDeath) unit->SetAgentActive(false);
      ResultGame(ResultGameType::Lose);
    }
    co_await engine::Wait::EndOfFrame();
  }
}

void GameController::ResultGame(ResultGameType type) {
  // Leaving Fight here stops AutoFight from reporting a second result.
  gameState = GameState::Result;
  resultType = type;
  if (LevelController* lc = LevelController::Instante())
    StartRoutine(type == ResultGameType::Lose ? lc->ReplayRoom() : lc->ToNextRoom());
  Vibration::Vibrate(150, 2, false);
}

void GameController::SpawnDrops(const char* poolName, Entity* ent, int32_t total, int32_t count, bool orbs) {
  ObjectPooling* pool = ObjectPooling::Instante();
  UIController* ui = UIController::Instante();
  if (!cam) cam = engine::Camera::main();
  engine::Vec3 screen = cam ? cam->WorldToScreenPoint(ent->transform().position()) : engine::Vec3{};
  for (int32_t part : SplitReward(total, count)) {
    engine::GameObject* go = pool ? pool->GetObject(poolName, true) : nullptr;
    // The factors are drawn before the check for a missing object, so each part uses three draws
    // whether or not the pool delivers. They scatter the drops around the unit: a screen x of 500
    // lands between 400 and 600.
    float fx = engine::Random::Range(0.8f, 1.2f);
    float fy = engine::Random::Range(0.8f, 1.2f);
    (void)engine::Random::Range(0.8f, 1.2f);  // the depth's factor: drops live in the screen plane
    if (!go) continue;
    if (ui && ui->collectPanel) go->transform().SetParent(&ui->collectPanel->transform(), false);
    if (engine::RectTransform* rect = engine::RectTransform::Of(go)) MoveToScreenPoint(*rect, {screen.x * fx, screen.y * fy});
    if (orbs) {
      if (auto* orb = go->GetComponent<ExperienceOrb>()) {
        orb->experienceCount = part;
        // Counts the orb as in flight; AutoFight waits until this is back to zero before it judges
        // the round.
        if (playerLevelController) ++playerLevelController->flyingOrbs;
      }
    } else if (auto* coin = go->GetComponent<FlyCoin>()) {
      coin->moneyCount = part;
    }
  }
}

void GameController::KillEnemy(Entity* ent) {
  if (!ent) return;
  int i = ent->entityLevel - 1;
  // A level outside 1 to MAX_ENTITY_LEVEL has no entry in the drop tables, so such a unit pays
  // nothing.
  if (i < 0 || i >= MAX_ENTITY_LEVEL) return;
  size_t idx = static_cast<size_t>(i);
  LevelController* lc = LevelController::Instante();
  float moneyCoefficient = lc && !lc->levelChapters.empty() ? lc->GetCurrectChapter().moneyCoefficient : 1.0f;

  int32_t experience = engine::RoundToInt(static_cast<float>(engine::Random::Range(experienceMin[idx], experienceMax[idx])) *
                                          GetMultiplier(SkillType::Passive_ExperienceBoost));
  int32_t orbCount = engine::Random::Range(orbCountMin, orbCountMax);
  SpawnDrops("ExperienceOrb", ent, experience, orbCount, true);

  int32_t coins = engine::RoundToInt(static_cast<float>(engine::Random::Range(moneyMin[idx], moneyMax[idx])) *
                                     GetMultiplier(SkillType::Passive_GoldIncome));
  // Rounded a second time after the chapter's coefficient, which can differ from rounding once: a
  // draw of 7 with multiplier 1.2 gives 8.4, so 8, and a coefficient of 1.5 makes 12, where a
  // single rounding of 12.6 would give 13.
  coins = engine::RoundToInt(static_cast<float>(coins) * moneyCoefficient);
  // The coins are credited and a save requested before any coin is spawned, so the total does not
  // depend on the flying coins. The visible count is left unchanged here.
  moneyCount = engine::SaturatingAdd(moneyCount, coins);
  collectMoneyCount = engine::SaturatingAdd(collectMoneyCount, coins);
  SaveLoadManager::SaveData();
  int32_t coinCount = engine::Random::Range(coinCountMin, coinCountMax);
  SpawnDrops("FlyCoin", ent, coins, coinCount, false);
}

// Adds to the balance only; the tally of coins earned in the current fight stays as it is.
void GameController::CollectMoney(int32_t count) {
  moneyCount = engine::SaturatingAdd(moneyCount, count);
  SaveLoadManager::SaveData();
}

// Counts afresh from the list, so it is current between passes, whereas `enemyLifeCount` dates
// from the latest pass.
int32_t GameController::CountOfLiveEnemies() const {
  int32_t n = 0;
  for (Entity* unit : enemyArmy)
    if (unit && !unit->isDeath) ++n;
  return n;
}

void GameController::Replay() {
  if (LevelController* lc = LevelController::Instante()) StartRoutine(lc->ReplayRoom());
  ADControlMerge::theNext();
}

void GameController::NextLevel() {
  if (LevelController* lc = LevelController::Instante()) StartRoutine(lc->ToNextRoom());
  ADControlMerge::theNext();
}

// The result type makes no difference: a win and a loss send the same request, and its answer is
// ignored.
void GameController::GameResultInterstitials(ResultGameType) { ADControlMerge::theNext(); }

}  // namespace game
