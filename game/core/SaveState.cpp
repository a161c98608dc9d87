/*
 * Copies the running game's state into a save record, one service at a time. Player level and
 * skills are reached through GameController, so they are also left alone when it is missing. Level
 * position and board units come from their own services.
 */
#include "game/core/SaveState.h"

#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/data/SaveDataRecord.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/MergeSlot.h"
#include "game/progression/PlayerLevelController.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"

namespace game {

void GatherSaveState(SaveData& data) {
  GameController* gc = GameController::Instante();
  if (gc) {
    data.moneyCount = gc->moneyCount;
    if (PlayerLevelController* plc = gc->playerLevelController) {
      data.currentPlayerLevel = plc->currentLevel;
      data.currentPlayerExperience = plc->currentExperience;
    }
    if (SkillsController* sc = gc->skillsController) {
      // Both lists are built aside and then moved in, replacing the old ones. A controller without
      // skills therefore gives present but empty lists, not absent ones.
      std::vector<std::optional<SkillData>> active, passive;
      for (const SkillActive* s : sc->currentActiveSkills)
        active.push_back(SkillData{s->skillType(), SkillActiveType::Active, s->currentLevel()});
      for (const SkillPassive* s : sc->currentPassiveSkills)
        passive.push_back(SkillData{s->skillType(), SkillActiveType::Passive, s->currentLevel()});
      data.activeSkills = std::move(active);
      data.passiveSkills = std::move(passive);
    }
  }
  if (LevelController* lc = LevelController::Instante()) {
    data.currentLevel = lc->currentLevel;
    data.levelLoop = lc->levelLoop;
    data.currentChapter = lc->currentChapter;
    data.currentGlobalLevel = lc->currentGlobalLevel;
  }
  if (MergeGrid* grid = MergeGrid::Instante()) {
    std::vector<std::optional<EntityData>> units;
    units.reserve(static_cast<size_t>(grid->GetEntityCount()));
    // Empty slots are skipped, so list position is not board position; slotIndex carries that.
    // Units on slots 0 and 4 give two entries with indexes 0 and 4.
    for (const MergeSlot* slot : grid->_allGridSlots)
      if (slot && slot->entity) units.push_back(EntityData{slot->entity->entityType, slot->entity->entityLevel, slot->slotIndex});
    data.allEntity = std::move(units);
  }
}

}  // namespace game
