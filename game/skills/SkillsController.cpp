#include "game/skills/SkillsController.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/data/DebugBalance.h"
#include "game/data/SaveDataRecord.h"
#include "game/data/SaveLoadManager.h"
#include "game/progression/PlayerLevelController.h"
#include "game/skills/ActiveSkills.h"
#include "game/skills/SkillButton.h"
#include "game/units/Entity.h"

namespace game {

void SkillsController::MakeDefaultCatalogues(SkillsController& c) {
  c.activeSkills = {std::make_shared<ChainLighting>(), std::make_shared<FrostBreath>(), std::make_shared<Heal>(),
                    std::make_shared<Invulnerability>(), std::make_shared<Meteor>(), std::make_shared<RPG>()};
  c.passiveSkills = {std::make_shared<Armor>(), std::make_shared<AttackBoost>(), std::make_shared<CooldownReduction>(),
                     std::make_shared<ExperienceBoost>(), std::make_shared<GoldIncome>(), std::make_shared<HPBoost>()};
}

void SkillsController::Awake() {
  maxActiveSkillCount = 3;
  maxPassiveSkillCount = 3;
  SaveLoadManager::onLoaded.Add(this, [this](SaveData data) { OnDataLoaded(data); });
  DebugBalance::onLoaded.Add(this, [this](const BalanceTable& data) { OnBalanceLoaded(data); });
}

SkillPassive* SkillsController::GetPassiveSkill(SkillType type) const {
  for (SkillPassive* s : currentPassiveSkills)
    if (s->skillType() == type) return s;
  return nullptr;
}

SkillActive* SkillsController::GetActiveSkill(SkillType type) const {
  for (SkillActive* s : currentActiveSkills)
    if (s->skillType() == type) return s;
  return nullptr;
}

float SkillsController::GetMultiplier(SkillType type) const {
  SkillPassive* s = GetPassiveSkill(type);
  return s ? s->GetMultiplier() : 1.0f;
}

void SkillsController::ResetSkills() {
  for (engine::Image* icon : skillIcons)
    if (icon) icon->gameObject()->SetActive(false);
  currentActiveSkills.clear();
  currentPassiveSkills.clear();
  for (auto& s : activeSkills) s->setCurrentLevel(0);
  for (auto& s : passiveSkills) s->setCurrentLevel(0);
  for (SkillButton* b : allSkillButtons)
    if (b) b->gameObject()->SetActive(false);
  if (GameController* gc = GameController::Instante())
    for (Entity* unit : gc->playerArmy) unit->lockTakeDamage = false;
  StopAllRoutines();
  UpdateSkillIcons();
}

void SkillsController::UpdateSkillIcons() {
  size_t k = 0;
  auto show = [&](const Skill* s) {
    if (k >= skillIcons.size()) return;
    if (engine::Image* icon = skillIcons[k]) {
      icon->sprite = s->icon;
      icon->gameObject()->SetActive(true);
    }
    ++k;
  };
  for (const SkillActive* s : currentActiveSkills) show(s);
  for (const SkillPassive* s : currentPassiveSkills) show(s);
}

void SkillsController::OnBalanceLoaded(const BalanceTable& data) {
  static const char* const kPassiveRows[] = {"ARMOR", "ATTACK BOOST", "COOLDOWN REDUCTION", "EXPERIENCE BOOST", "GOLD INCOME", "HPBOOST"};
  struct ActiveRows {
    const char* first;
    const char* second;
    const char* cooldown;
  };
  static const ActiveRows kActiveRows[] = {
      {"CHAINLIGHTING HITCOUNT", "CHAINLIGHTING DAMAGE", "CHAINLIGHTING COOLDOWN1"},
      {"FROST BREATH HITCOUNT", "FROST BREATH FREEZETIME", "FROST BREATH COOLDOWN1"},
      {"HEAL HITCOUNT", "HEAL HEALTH", "HEAL COOLDOWN1"},
      {"INVULNERABILITY HITCOUNT", "INVULNERABILITY TIME", "INVULNERABILITY COOLDOWN1"},
      {"METEOR HITRADIUS", "METEOR DAMAGE", "METEOR COOLDOWN1"},
      {"RPG HITCOUNT", "RPG DAMAGE", "RPG COOLDOWN1"},
  };
  std::vector<float> values;
  for (size_t i = 0; i < passiveSkills.size() && i < std::size(kPassiveRows); ++i) {
    float v = 0;
    for (int n = 1; data.TryGet(kPassiveRows[i] + std::to_string(n), v); ++n) values.push_back(v);
    passiveSkills[i]->SetMultiplier(values);
    values.clear();
  }
  std::vector<float> first, second;
  for (size_t i = 0; i < activeSkills.size() && i < std::size(kActiveRows); ++i) {
    float v = 0;
    for (int n = 1; data.TryGet(kActiveRows[i].first + std::to_string(n), v); ++n) {
      float w = 0;
      // A missing second value or cooldown ends the reading here; later skills keep theirs.
      if (!data.TryGet(kActiveRows[i].second + std::to_string(n), w)) return;
      first.push_back(v);
      second.push_back(w);
    }
    float cooldown = 0;
    if (!data.TryGet(kActiveRows[i].cooldown, cooldown)) return;
    activeSkills[i]->SetSettings(cooldown, first, second);
    first.clear();
    second.clear();
  }
}

void SkillsController::OnDataLoaded(const SaveData& saveData) {
  ResetSkills();
  // The saved skills come back at their saved levels, without offers or a save.
  auto restore = [this](const NullableArray<SkillData>& saved, SkillActiveType kind) {
    if (!saved) return;
    for (const auto& entry : *saved) {
      if (!entry || entry->activeType != kind || entry->level < 1) continue;
      if (kind == SkillActiveType::Active) {
        for (auto& s : activeSkills) {
          if (s->skillType() != entry->skillType || s->maxLevel < 1) continue;
          if (!GetActiveSkill(s->skillType())) {
            currentActiveSkills.push_back(s.get());
            for (SkillButton* b : allSkillButtons)
              if (b && !b->gameObject()->activeSelf()) {
                b->gameObject()->SetActive(true);
                b->Initialize(s.get());
                break;
              }
          }
          s->setCurrentLevel(std::min(entry->level, s->maxLevel));
        }
      } else {
        for (auto& s : passiveSkills) {
          if (s->skillType() != entry->skillType || s->maxLevel < 1) continue;
          if (!GetPassiveSkill(s->skillType())) currentPassiveSkills.push_back(s.get());
          s->setCurrentLevel(std::min(entry->level, s->maxLevel));
        }
      }
    }
  };
  restore(saveData.activeSkills, SkillActiveType::Active);
  restore(saveData.passiveSkills, SkillActiveType::Passive);
  UpdateSkillIcons();
}

void SkillsController::ResetCooldown() {
  for (SkillButton* b : allSkillButtons)
    if (b) b->ResetCooldown();
  if (GameController* gc = GameController::Instante())
    for (Entity* unit : gc->playerArmy) unit->lockTakeDamage = false;
  StopAllRoutines();
}

void SkillsController::ReceiveNewLevel() { SelectSkills(false); }

void SkillsController::SelectSkills(bool) {
  // The offer screen is not built yet: every offer finds nothing to show, which counts as
  // answered, and game time keeps running.
  GameController* gc = GameController::Instante();
  if (gc && gc->playerLevelController) gc->playerLevelController->recievedNewLevels -= 1;
}

}  // namespace game
