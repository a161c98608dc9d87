/*
 * Keeps the player's place in the chapters and sets up the room and enemy army that belong to it.
 * OnDataLoaded, NextLevel and PrevLevel change the place, switch rooms and call LoadLevel, which
 * restores the army stored under ArmyKey or has GenerateArmy build and store one. enemySlots hold
 * units only while an army is assembled; LoadLevel then moves them to GameController's enemyArmy
 * and empties the slots. ToNextRoom and ReplayRoom are the routines that run after a fight and end
 * by returning the game to the lobby.
 */
#include "game/core/LevelController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/core/LocationSwitcher.h"
#include "game/core/ObjectPooling.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/merge/MergeEnemySlot.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/progression/LevelBar.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/ResultPanel.h"
#include "game/progression/UIController.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"
#include "game/units/EntityHealthIndicatorController.h"

namespace game {

// Reads entries such as "FighterLVL3_0:ArcherLVL2_4": a unit key, an underscore and an index into
// the enemy slots. One bad entry refuses the whole text; out may then hold the entries read before
// it, so use it only when the result is true.
bool ParseStoredArmy(std::string_view text, int slotCount, std::vector<StoredArmyEntry>& out) {
  out.clear();
  if (text.empty()) return false;
  std::vector<bool> used(static_cast<size_t>(std::max(slotCount, 0)), false);
  size_t start = 0;
  // The <= lets a text that ends in ':' yield one last empty entry, which has no '_' and is
  // refused.
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    size_t sep = entry.find('_');
    if (sep == std::string_view::npos) return false;
    StoredArmyEntry e;
    if (!ParseUnitKey(entry.substr(0, sep), e.type, e.level)) return false;
    std::string_view index = entry.substr(sep + 1);
    auto [ptr, ec] = std::from_chars(index.data(), index.data() + index.size(), e.slot);
    // The index must be a number up to its last character, so "4x" and an empty index fail.
    if (index.empty() || ec != std::errc() || ptr != index.data() + index.size()) return false;
    // Guarantees that callers can index the slot list directly and that no two entries claim the
    // same slot.
    if (e.slot < 0 || e.slot >= slotCount || used[static_cast<size_t>(e.slot)]) return false;
    used[static_cast<size_t>(e.slot)] = true;
    out.push_back(e);
    if (end == text.size()) break;
    start = end + 1;
  }
  return true;
}

// Level 0 uses the plain base; later levels multiply it by the coefficient to the power of level +
// 1. With base 100 and coefficient 1.1, level 0 gives 100, level 1 gives 121 and level 2 gives
// 133.
int32_t LevelHealthBudget(int32_t globalLevel, float levelCoefficient, int32_t baseHealth) {
  float factor = globalLevel == 0 ? 1.0f : std::pow(levelCoefficient, static_cast<float>(globalLevel) + 1.0f);
  return engine::RoundToInt(factor * static_cast<float>(baseHealth));
}

// A priority below 1 keeps a slot out of that kind's list, and a slot with both priorities set is
// in both lists. Lower numbers come first; the stable sort leaves equal ones in scene order.
std::vector<MergeEnemySlot*> SlotsByPriority(const std::vector<MergeEnemySlot*>& slots, bool fighters) {
  std::vector<MergeEnemySlot*> order;
  for (MergeEnemySlot* s : slots)
    if (s && (fighters ? s->fighterPriority : s->archerPriority) >= 1) order.push_back(s);
  std::stable_sort(order.begin(), order.end(), [fighters](const MergeEnemySlot* a, const MergeEnemySlot* b) {
    return fighters ? a->fighterPriority < b->fighterPriority : a->archerPriority < b->archerPriority;
  });
  // Cut after sorting, so the slots that go are the last in priority. 15 is also the number of
  // steps GenerateArmy takes.
  if (order.size() > 15) order.resize(15);
  return order;
}

// OnDataLoaded can lead to GenerateArmy, which reads the base health and coefficients that
// OnBalanceLoaded writes, so the balance has to arrive before the save data for a new army to use
// it.
void LevelController::Awake() {
  Singleton::Awake();
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
}

void LevelController::OnBalanceLoaded(const BalanceTable& data) {
  baseLevelHealth = engine::RoundToInt(data.Get("BASE HP"));
  for (size_t c = 0; c < levelChapters.size(); ++c) {
    std::string n = std::to_string(c + 1);
    float v = 0;
    // A chapter missing from the table keeps the coefficient it already has. Table names count
    // from 1, so levelChapters[0] reads "Chapter 1 coefficient".
    if (data.TryGet("Chapter " + n + " coefficient", v)) levelChapters[c].levelCoefficient = v;
    if (data.TryGet("Chapter " + n + " money coefficient", v)) levelChapters[c].moneyCoefficient = v;
  }
}

// at() throws for an index outside the list, including a negative one, which becomes a huge
// size_t. Callers check for chapters first.
LevelChapter& LevelController::GetCurrectChapter() { return levelChapters.at(static_cast<size_t>(currentChapter)); }

int LevelController::LevelCount() const {
  if (currentChapter < 0 || static_cast<size_t>(currentChapter) >= levelChapters.size()) return 0;
  return static_cast<int>(levelChapters[static_cast<size_t>(currentChapter)].levels.size());
}

// The global level keeps rising when the chapters start over, so the same chapter and level in a
// later loop has a different key and its own army.
std::string LevelController::ArmyKey() const {
  return std::to_string(currentGlobalLevel) + "_" + std::to_string(currentChapter) + "_" + std::to_string(currentLevel);
}

// Brings a saved place back into the present chapter list: with three chapters, a saved chapter 5
// becomes 2. The level is limited by the corrected chapter's length, not by the saved one's.
void LevelController::ClampPosition() {
  if (levelChapters.empty()) return;
  int chapters = static_cast<int>(levelChapters.size());
  int32_t chapter = std::clamp(currentChapter, 0, chapters - 1);
  int levels = static_cast<int>(levelChapters[static_cast<size_t>(chapter)].levels.size());
  // The inner max keeps the upper bound at 0 for a chapter without levels; std::clamp needs its
  // low bound not to exceed its high one.
  int32_t level = std::clamp(currentLevel, 0, std::max(levels - 1, 0));
  if (chapter != currentChapter || level != currentLevel) {
    engine::Log::Write("Saved level " + std::to_string(currentChapter) + "_" + std::to_string(currentLevel) +
                       " does not exist; using " + std::to_string(chapter) + "_" + std::to_string(level));
    currentChapter = chapter;
    currentLevel = level;
  }
  currentGlobalLevel = std::max(currentGlobalLevel, 0);
}

// Works on the current place, so a caller must switch the old room off before changing the indices
// and the new one on afterwards.
void LevelController::SetRoomActive(bool active) {
  if (!locationSwitcher || LevelCount() == 0 || currentLevel < 0 || currentLevel >= LevelCount()) return;
  LocationName room = GetCurrectChapter().levels[static_cast<size_t>(currentLevel)].room;
  if (engine::GameObject* go = locationSwitcher->Get(room)) go->SetActive(active);
}

void LevelController::OnDataLoaded(const SaveData& saveData) {
  levelLoop = saveData.levelLoop;
  currentLevel = saveData.currentLevel;
  currentChapter = saveData.currentChapter;
  currentGlobalLevel = saveData.currentGlobalLevel;
  // Must come before the room and the bar are set, since both use the corrected indices.
  ClampPosition();
  SetRoomActive(true);
  if (levelBar) {
    levelBar->SetChapter(currentChapter + 1);
    levelBar->UpdateBar(currentLevel, LevelCount());
  }
  LoadLevel();
}

void LevelController::NextLevel() {
  SetRoomActive(false);
  currentLevel += 1;
  currentGlobalLevel = engine::SaturatingAdd(currentGlobalLevel, 1);
  // The level may lie one past the end here; NextChapter puts it back to 0 before anything looks
  // up a room.
  if (currentLevel >= LevelCount()) NextChapter();
  SetRoomActive(true);
  if (levelBar) levelBar->UpdateBar(currentLevel, LevelCount());
  if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
  LoadLevel();
  // Saved last, when the place and any new chapter are settled.
  SaveLoadManager::SaveData();
}

// After the last chapter play returns to chapter 0 and levelLoop goes up by one. The player level
// is reset at each change of chapter.
void LevelController::NextChapter() {
  currentChapter += 1;
  if (currentChapter >= static_cast<int32_t>(levelChapters.size())) {
    currentChapter = 0;
    levelLoop = engine::SaturatingAdd(levelLoop, 1);
  }
  currentLevel = 0;
  if (GameController* gc = GameController::Instante(); gc && gc->playerLevelController) gc->playerLevelController->ResetLevel();
  if (levelBar) {
    levelBar->SetChapter(currentChapter + 1);
    levelBar->UpdateBar(currentLevel, LevelCount());
  }
}

void LevelController::PrevLevel() {
  SetRoomActive(false);
  currentLevel -= 1;
  currentGlobalLevel -= 1;
  if (currentLevel < 0) PrevChapter();
  SetRoomActive(true);
  if (levelBar) levelBar->UpdateBar(currentLevel, LevelCount());
  if (UIController* ui = UIController::Instante()) ui->UpdateTopPanelInfo();
  LoadLevel();
  SaveLoadManager::SaveData();
}

// Going back from chapter 0 leads to the last chapter of the loop before.
void LevelController::PrevChapter() {
  currentChapter -= 1;
  if (currentChapter < 0) {
    levelLoop -= 1;
    currentChapter = static_cast<int32_t>(levelChapters.size()) - 1;
  }
  // LevelCount is read after currentChapter has changed, so this is the last level of the chapter
  // being entered.
  currentLevel = LevelCount() - 1;
  if (GameController* gc = GameController::Instante(); gc && gc->playerLevelController) gc->playerLevelController->ResetLevel();
  if (levelBar) {
    levelBar->SetChapter(currentChapter + 1);
    levelBar->UpdateBar(currentLevel, LevelCount());
  }
}

// Spends a health budget on units: first the strongest Fighter that fits, then the strongest
// Archer, then random kinds until nothing fits or 15 steps are used. The result is left in the
// slots for LoadLevel and stored under key, so the same level shows the same army again.
void LevelController::GenerateArmy(const std::string& key) {
  ObjectPooling* pool = ObjectPooling::Instante();
  std::vector<MergeEnemySlot*> fighters = SlotsByPriority(enemySlots, true);
  std::vector<MergeEnemySlot*> archers = SlotsByPriority(enemySlots, false);
  if (!pool || fighters.empty() || levelChapters.empty()) {
    engine::Log::Write("Cannot build an enemy army: no unit pool, no Fighter slot or no chapter");
    return;
  }
  // A pooled copy looked at without taking it; null when the pool has no such unit.
  auto look = [pool](EntityType type, int level) -> Entity* {
    engine::GameObject* go = pool->GetObject(UnitKey(type, level), false);
    return go ? go->GetComponent<Entity>() : nullptr;
  };
  // A missing unit counts as one that does not fit, so callers need no separate null check.
  auto fits = [](const Entity* e, float allowance) { return e && static_cast<float>(e->health) <= allowance; };
  auto drop = [](std::vector<MergeEnemySlot*>& list, MergeEnemySlot* slot) {
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
  };
  // The first slot of `list` that holds no unit yet. The first two units leave only their
  // own kind's list, so their slots may still come first in the other list later; a unit
  // that gets there goes to the next free slot instead of replacing the one standing there.
  auto freeFront = [&](std::vector<MergeEnemySlot*>& list) -> MergeEnemySlot* {
    while (!list.empty() && list.front()->entity) {
      MergeEnemySlot* taken = list.front();
      drop(fighters, taken);
      drop(archers, taken);
    }
    return list.empty() ? nullptr : list.front();
  };

  float remaining = static_cast<float>(
      LevelHealthBudget(currentGlobalLevel, GetCurrectChapter().levelCoefficient, baseLevelHealth));
  // A unit may exceed what is left by up to 10 percent. With 100 left, one of 108 health fits;
  // then -8 is left, the allowance is -8.8 and the next step ends the loop.
  float allowance = remaining * 1.1f;
  // Remembered now because the slot leaves the fighters list once it is filled, and the
  // single-unit case below needs it.
  MergeEnemySlot* firstFighterSlot = fighters.front();
  int placed = 0;
  // Units come from look, which does not take them from the pool, so they are activated here.
  // Budget and allowance are updated together.
  auto place = [&](Entity* unit, MergeEnemySlot* slot) {
    slot->entity = unit;
    unit->gameObject()->SetActive(true);
    ++placed;
    remaining -= static_cast<float>(unit->health);
    allowance = remaining * 1.1f;
  };

  for (int step = 0; step < 15; ++step) {
    std::vector<int> levels;
    for (int l = 1; l <= MAX_ENTITY_LEVEL; ++l) levels.push_back(l);
    bool fighterFits = !fighters.empty() && fits(look(EntityType::Fighter, 1), allowance);
    bool archerFits = !archers.empty() && fits(look(EntityType::Archer, 1), allowance);
    // Level 1 is the test for whether a kind can still be placed; when neither kind passes, the
    // army is complete.
    if (!fighterFits && !archerFits) break;
    if (step < 2) {
      EntityType type = step == 0 ? EntityType::Fighter : EntityType::Archer;
      std::vector<MergeEnemySlot*>& list = step == 0 ? fighters : archers;
      if (list.empty()) continue;
      // Goes from the highest level down and stops at the first that fits, so the opening units
      // use up much of the budget.
      for (int l = MAX_ENTITY_LEVEL; l >= 1; --l) {
        Entity* unit = look(type, l);
        if (!fits(unit, allowance)) continue;
        if (MergeEnemySlot* slot = freeFront(list)) {
          place(unit, slot);
          list.erase(list.begin());  // it stays among the other kind's slots
        }
        break;
      }
      continue;
    }
    // The upper bound is exclusive, so this is an even choice between 0 and 1. A kind without
    // slots gives way to the other.
    bool fighter = engine::Random::Range(0, 2) == 0;
    if (fighter && fighters.empty()) fighter = false;
    else if (!fighter && archers.empty()) fighter = true;
    EntityType type = fighter ? EntityType::Fighter : EntityType::Archer;
    std::vector<MergeEnemySlot*>& list = fighter ? fighters : archers;
    for (int attempt = 0; attempt < MAX_ENTITY_LEVEL && !levels.empty(); ++attempt) {
      // levels stays in ascending order, so its last element is the highest level not yet tried.
      // With five slots or fewer left the strongest are tried first, to spend the budget in the
      // little room that remains; otherwise the level is random.
      size_t pick = list.size() <= 5 ? levels.size() - 1
                                     : static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(levels.size())));
      int level = levels[pick];
      // A level that does not fit is not tried again in this step, so ten attempts cover all ten
      // levels.
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(pick));
      Entity* unit = look(type, level);
      if (!fits(unit, allowance)) continue;
      if (MergeEnemySlot* slot = freeFront(list)) {
        place(unit, slot);
        // Leaves both lists, so neither kind can be given this slot again.
        drop(fighters, slot);
        drop(archers, slot);
      }
      break;
    }
  }

  // A lone Fighter of level 2 or more is exchanged for two of the level below: one of level 4
  // becomes two of level 3, in the first Fighter slot and the next one in priority. The budget is
  // not consulted again.
  if (placed == 1 && firstFighterSlot->entity && firstFighterSlot->entity->entityType == EntityType::Fighter &&
      firstFighterSlot->entity->entityLevel >= 2 && !fighters.empty()) {
    int lower = firstFighterSlot->entity->entityLevel - 1;
    firstFighterSlot->entity->gameObject()->SetActive(false);
    firstFighterSlot->entity = nullptr;
    for (MergeEnemySlot* slot : {firstFighterSlot, fighters.front()}) {
      engine::GameObject* go = pool->GetObject(UnitKey(EntityType::Fighter, lower), true);
      if (Entity* unit = go ? go->GetComponent<Entity>() : nullptr) slot->entity = unit;
    }
  }

  std::string text;
  // The index stored is the place in enemySlots, not in the priority lists, so reordering that
  // list would move the units of armies already stored.
  for (size_t i = 0; i < enemySlots.size(); ++i) {
    Entity* unit = enemySlots[i] ? enemySlots[i]->entity : nullptr;
    if (!unit) continue;
    if (!text.empty()) text += ":";
    text += UnitKey(unit->entityType, unit->entityLevel) + "_" + std::to_string(i);
  }
  // An empty army is not stored, since ParseStoredArmy would refuse the empty text; the next load
  // tries to build one again.
  if (!text.empty()) engine::PlayerPrefs::SetString(key, text);
}

// Hides the old army, fills the slots from the stored text or from GenerateArmy, then poses the
// units and passes them to GameController.
void LevelController::LoadLevel() {
  GameController* gc = GameController::Instante();
  ObjectPooling* pool = ObjectPooling::Instante();
  if (gc) {
    for (Entity* unit : gc->enemyArmy)
      if (unit) unit->gameObject()->SetActive(false);
    gc->enemyArmy.clear();
  }
  std::string key = ArmyKey();
  bool restored = false;
  if (engine::PlayerPrefs::HasKey(key)) {
    std::string text = engine::PlayerPrefs::GetString(key);
    std::vector<StoredArmyEntry> entries;
    if (pool && ParseStoredArmy(text, static_cast<int>(enemySlots.size()), entries)) {
      for (const StoredArmyEntry& e : entries) {
        engine::GameObject* go = pool->GetObject(UnitKey(e.type, e.level), true);
        // ParseStoredArmy was given the size of enemySlots, so the index is in range; the slot
        // itself may still be null.
        MergeEnemySlot* slot = enemySlots[static_cast<size_t>(e.slot)];
        if (go && slot) slot->entity = go->GetComponent<Entity>();
      }
      restored = true;
    } else {
      // Quote only the start: the stored text comes from outside and may be long.
      const std::string quoted = text.size() > 120 ? text.substr(0, 120) + "..." : text;
      engine::Log::Write("Stored army " + key + " is unreadable (\"" + quoted + "\"); making a new one");
    }
  }
  // Also reached for unreadable text, which a newly built army then overwrites under the same key.
  if (!restored) GenerateArmy(key);
  std::vector<Entity*> army;
  for (MergeEnemySlot* slot : enemySlots) {
    if (!slot || !slot->entity) continue;
    Entity* unit = slot->entity;
    unit->isEnemy = true;  // a pooled copy may have stood on the board before
    // Agents stay off while the units stand in the lobby; FightPass switches them on.
    unit->SetAgentActive(false);
    if (unit->anim) unit->anim->SetTrigger("MergeIdle");
    unit->transform().SetEulerAngles({0, 180, 0});
    unit->transform().SetPosition(slot->transform().position());
    army.push_back(unit);
  }
  // GenerateArmy treats a slot with a unit as taken, so units left here would block slots when the
  // next army is built.
  for (MergeEnemySlot* slot : enemySlots)
    if (slot) slot->entity = nullptr;
  if (gc) gc->enemyArmy = std::move(army);
}

// Needs a live GameController, which is used without a check. The order is: survivors walk out,
// the result is shown, the screen fades, the level changes, and the units on the board walk in.
engine::Routine LevelController::ToNextRoom() {
  GameController* gc = GameController::Instante();
  UIController* ui = UIController::Instante();
  MergeGrid* grid = MergeGrid::Instante();
  // FightPass keeps a target once set, so old ones are cleared to make the next fight search among
  // the new enemies.
  for (Entity* unit : gc->enemyArmy) unit->targetEnemy = nullptr;
  int walkers = 0;
  for (Entity* unit : gc->playerArmy) {
    unit->targetEnemy = nullptr;
    // With no stopping distance the units walk right up to the exit point.
    if (unit->agent) unit->agent->stoppingDistance = 0;
    if (unit->isDeath) {
      unit->SetAgentActive(false);
    } else {
      unit->SetAgentActive(true);
      if (nextRoomPosition) unit->MoveToPosition(nextRoomPosition->position());
      ++walkers;
    }
  }
  // Skipped when nobody is left to walk out.
  if (walkers > 0) co_await engine::Wait::Seconds(kExitWalkSeconds);
  if (ui) {
    ui->ResultGame(gc->resultType);
    if (ui->healthIndicator) ui->healthIndicator->DisableIndicators();
    if (ui->resultPanel) {
      while (!ui->resultPanel->isCompleted) co_await engine::Wait::EndOfFrame();
      // Cleared so that the next result waits for the panel again.
      ui->resultPanel->isCompleted = false;
    }
  }
  if (switchRoomFade) switchRoomFade->SetActive(true);
  // The fade gets its time before the rooms are swapped, so the change happens behind it.
  co_await engine::Wait::Seconds(kFadeSeconds);
  for (Entity* unit : gc->playerArmy) {
    // A pending "Die" trigger would otherwise play on a unit that has just been reset for the next
    // room.
    if (unit->anim) unit->anim->ResetTrigger("Die");
    unit->ResetStats();
  }
  // Taken before NextLevel, which may change the chapter; compared further down.
  int chapterBefore = currentChapter;
  NextLevel();
  if (grid) {
    for (MergeSlot* slot : grid->_allGridSlots) {
      if (!slot || !slot->entity) continue;
      Entity* unit = slot->entity;
      // The agent is off while the unit is put at the entrance; EnterTheRoom then brings it to its
      // own slot.
      unit->SetAgentActive(false);
      if (prevRoomPosition) unit->transform().SetPosition(prevRoomPosition->position());
      StartRoutine(unit->EnterTheRoom(slot->position()));
    }
  }
  // Units that have just been sent off may not have picked up speed yet; without this pause the
  // check below could take them for arrived.
  co_await engine::Wait::Seconds(kEnterSettleSeconds);
  co_await engine::Wait::EndOfFrame();
  auto moving = [gc] {
    for (Entity* unit : gc->playerArmy)
      if (unit->agent && unit->agent->velocity().Magnitude() >= kStillSpeed) return true;
    return false;
  };
  while (moving()) co_await engine::Wait::EndOfFrame();
  // Skills are offered only after a change of chapter, once the units are standing still.
  if (currentChapter != chapterBefore && gc->skillsController) gc->skillsController->SelectSkills(true);
  if (ui && ui->lobbyPanel) ui->lobbyPanel->SetActive(true);
  // Set after the walk has ended, because StartFight accepts a fight as soon as the state is
  // Lobby.
  gc->gameState = GameState::Lobby;
  if (levelBar) levelBar->UpdateBar(currentLevel, LevelCount());
}

// The place does not change, so ArmyKey is the same and LoadLevel brings back the stored enemy
// army. Neither a walk nor a save is part of this routine.
engine::Routine LevelController::ReplayRoom() {
  GameController* gc = GameController::Instante();
  UIController* ui = UIController::Instante();
  if (ui) {
    ui->ResultGame(gc->resultType);
    if (ui->healthIndicator) ui->healthIndicator->DisableIndicators();
    if (ui->resultPanel) {
      while (!ui->resultPanel->isCompleted) co_await engine::Wait::EndOfFrame();
      ui->resultPanel->isCompleted = false;
    }
  }
  if (switchRoomFade) switchRoomFade->SetActive(true);
  co_await engine::Wait::Seconds(kFadeSeconds);
  // Done behind the fade, before the enemies are replaced and the lobby is shown.
  if (MergeGrid* grid = MergeGrid::Instante()) grid->EntityToGrid();
  for (Entity* unit : gc->enemyArmy) unit->gameObject()->SetActive(false);
  gc->enemyArmy.clear();
  LoadLevel();
  if (ui && ui->lobbyPanel) ui->lobbyPanel->SetActive(true);
  // Comes last, so a new fight cannot start before the enemy army has been rebuilt.
  gc->gameState = GameState::Lobby;
}

}  // namespace game
