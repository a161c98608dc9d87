/*
 * Fills the card from a skill and passes a press on to the SkillsController. Initialize stores the
 * skill's type and kind, and OnClick uses these copies rather than the skill itself, so Initialize
 * should come before a press.
 */
#include "game/skills/AddSkillButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillsController.h"

namespace game {

void AddSkillButton::Initialize(const Skill* skill) {
  // Both banners go off first, so a card given no skill shows neither; its other contents stay as
  // they were.
  if (activeNameTab) activeNameTab->SetActive(false);
  if (passiveNameTab) passiveNameTab->SetActive(false);
  if (!skill) return;
  skillType = skill->skillType();
  activeType = skill->activeType();
  if (iconImg) iconImg->sprite = skill->icon;
  if (nameText) nameText->text = skill->skillName;
  if (descriptionText) descriptionText->text = skill->skillDescription;
  bool passive = activeType == SkillActiveType::Passive;
  if (passiveNameTab) passiveNameTab->SetActive(passive);
  if (activeNameTab) activeNameTab->SetActive(!passive);
  // The marks light the level the skill will have once the card is taken.
  for (size_t i = 0; i < levelSprites.size(); ++i) {
    engine::Image* mark = levelSprites[i];
    if (!mark) continue;
    int32_t position = static_cast<int32_t>(i);
    mark->gameObject()->SetActive(position < skill->maxLevel);
    // Positions count from 0: with currentLevel 1 and maxLevel 5, marks 0 and 1 are lit, 2 to 4
    // are unlit, and later ones are hidden.
    mark->sprite = position <= skill->currentLevel() ? activeLevelSprite : unactiveLevelSprite;
  }
}

void AddSkillButton::SetReward(bool reward) {
  isReward = reward;
  if (adButton) adButton->SetActive(reward);
}

void AddSkillButton::OnClick() {
  GameController* gc = GameController::Instante();
  SkillsController* controller = gc ? gc->skillsController : nullptr;
  if (!controller) return;
  // The two kinds have separate entry points; both receive the reward flag and this card.
  if (activeType == SkillActiveType::Passive) controller->AddPassiveSkill(skillType, isReward, this, true);
  else controller->AddActiveSkill(skillType, isReward, this, true);
}

}  // namespace game
