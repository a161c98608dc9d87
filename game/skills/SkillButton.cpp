#include "game/skills/SkillButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/skills/Skill.h"

namespace game {

void SkillButton::Initialize(SkillActive* newSkill) { skill = newSkill; }

void SkillButton::ResetCooldown() {
  if (skill) skill->setCurrentCooldownTime(skill->cooldownTime);
  if (cooldownImg) cooldownImg->fillAmount = 0;
  canUse = true;
}

}  // namespace game
