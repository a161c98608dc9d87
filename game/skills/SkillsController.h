#pragma once
// The skill catalogue and the owned skills: passive multipliers, the reset at a chapter
// change, the per-level numbers from the balance table, the skill offers with their pause
// of game time, and the timed sequences of the casts and of the offers.
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "game/data/BalanceTable.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillRules.h"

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
  CardRowLayout cardRowLayout;  // set in the scene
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

  static constexpr int kOfferCards = 3;
  static constexpr float kFlyingSkillSeconds = 0.45f;  // real time until the icons refresh
  static constexpr float kFollowUpSpeed = 1.5f;        // follow-up row progress per fixed step second
  static constexpr const char* kAdPlacement = "add_skill";
  static constexpr const char* kFlyingSkillName = "FlyingSkill";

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
  // Up to `count` distinct skills that can still be gained, in the order drawn.
  std::vector<Skill*> GetNewSkills(int count);
  // Gains one level of a skill from a card, or asks for the card's advertisement.
  void AddActiveSkill(SkillType type, bool isReward, AddSkillButton* btn, bool spawnFlySkill);
  void AddPassiveSkill(SkillType type, bool isReward, AddSkillButton* btn, bool spawnFlySkill);
  // The skill advertisement has paid out: the card waiting for it is gained.
  void OnAdComplete();
  // The decline button: resumes game time and closes the offer.
  void NoThanks();

  // Timed sequences: the follow-up offer's slide and the taken card's flying icon.
  engine::Routine AdSkills();
  engine::Routine SpawnFlyingSkill(AddSkillButton* btn);

 private:
  // The rest of a gain from a card: resume, close, next offer or follow-up, save.
  void CloseAfterGain();
  void ResetCardRow();
  void ApplyCardRow(const CardRow& row);
  // Whether the skill at catalogue entry `skill` can still be gained.
  bool CanGain(const Skill& skill) const;

  engine::RoutineId _adSkillsRoutine = 0;
};

}  // namespace game
