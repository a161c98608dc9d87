#pragma once
// The skill catalogue and the owned skills: passive multipliers, the reset at a chapter
// change, the per-level numbers from the balance table, and the skill offers.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "game/data/BalanceTable.h"
#include "game/skills/Skill.h"

namespace engine {
class GameObject;
class HorizontalLayoutGroup;
class Image;
}  // namespace engine

namespace game {

class AddSkillButton;
class SkillButton;
struct SaveData;

class SkillsController : public engine::Component {
 public:
  // Catalogues, in this exact order (the balance numbers go by position):
  // ChainLighting, FrostBreath, Heal, Invulnerability, Meteor, RPG.
  std::vector<std::shared_ptr<SkillActive>> activeSkills;
  // Armor, AttackBoost, CooldownReduction, ExperienceBoost, GoldIncome, HPBoost.
  std::vector<std::shared_ptr<SkillPassive>> passiveSkills;
  std::vector<SkillActive*> currentActiveSkills;
  std::vector<SkillPassive*> currentPassiveSkills;
  int maxActiveSkillCount = 3;
  int maxPassiveSkillCount = 3;
  // Scene references of the offers and buttons.
  engine::HorizontalLayoutGroup* horizontalLayoutGroup = nullptr;
  engine::GameObject* addSkillPanel = nullptr;
  engine::GameObject* noThanksButton = nullptr;
  engine::GameObject* newLevelTitle = nullptr;
  std::vector<AddSkillButton*> allAddSkillButtons;
  std::vector<SkillButton*> allSkillButtons;
  std::vector<engine::Image*> skillIcons;
  // Offer state.
  AddSkillButton* lastCollectedSkill = nullptr;
  SkillType adSkillType = SkillType::Active_meteor;
  SkillActiveType adSkillActiveType = SkillActiveType::Active;
  AddSkillButton* adAddSkillButton = nullptr;

  // Fills both catalogues with the twelve skills in catalogue order.
  static void MakeDefaultCatalogues(SkillsController& controller);

  void Awake() override;

  float GetMultiplier(SkillType type) const;
  SkillPassive* GetPassiveSkill(SkillType type) const;
  SkillActive* GetActiveSkill(SkillType type) const;
  void ResetSkills();
  void UpdateSkillIcons();
  void OnBalanceLoaded(const BalanceTable& data);
  void OnDataLoaded(const SaveData& saveData);
  // Every skill button ready, no player unit protected, running casts and offers stopped.
  void ResetCooldown();
  // Offers: a level-up offer (false) or a reward offer after a new chapter (true).
  void ReceiveNewLevel();
  void SelectSkills(bool isReward);
};

}  // namespace game
