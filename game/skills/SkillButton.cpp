/*
 * Runs the cooldown of one skill button and switches its two looks. A press casts the skill,
 * zeroes its elapsed time and clears canUse; Update then adds game time during fights until the
 * progress reaches 1, sets canUse and restores the ready look. The elapsed time is kept in the
 * skill object rather than in the button.
 */
#include "game/skills/SkillButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/GameController.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillRules.h"
#include "game/skills/SkillsController.h"

namespace game {

namespace {
SkillsController* Controller() {
  GameController* gc = GameController::Instante();
  return gc ? gc->skillsController : nullptr;
}
}  // namespace

void SkillButton::Initialize(SkillActive* newSkill) {
  skill = newSkill;
  if (!skill) return;
  if (iconImg) iconImg->sprite = skill->icon;
  if (nameText) nameText->text = skill->skillName;
  DrawStars();
}

void SkillButton::DrawStars() {
  if (!skill) return;
  for (size_t i = 0; i < levelStars.size(); ++i) {
    engine::Image* star = levelStars[i];
    if (!star) continue;
    int32_t position = static_cast<int32_t>(i);
    // With maxLevel 6 and level 2, stars 0 to 5 are shown and 0 and 1 are lit; stars past maxLevel
    // are hidden.
    star->gameObject()->SetActive(position < skill->maxLevel);
    star->sprite = position < skill->currentLevel() ? fillStar : emptyStar;
  }
}

void SkillButton::Update() {
  GameController* gc = GameController::Instante();
  if (!gc || gc->gameState != GameState::Fight || canUse || !skill) return;
  skill->setCurrentCooldownTime(skill->currentCooldownTime() + engine::Time::deltaTime());
  SkillsController* controller = Controller();
  // The reduction is read anew on each frame, so a level gained during a cooldown already changes
  // the one that is running.
  float reduction = controller ? controller->GetMultiplier(SkillType::Passive_CooldownReduction) : 1.0f;
  float progress = CooldownProgress(skill->currentCooldownTime(), skill->cooldownTime, reduction);
  if (progress >= 1 && !canUse) {
    canUse = true;
    ActiveButton();
  }
  if (cooldownImg) cooldownImg->fillAmount = 1 - progress;
}

void SkillButton::Use() {
  if (!canUse || !skill) return;
  SkillsController* controller = Controller();
  // The cast goes through the controller's owned list, so a bound skill that is not in that list
  // casts nothing.
  if (SkillActive* owned = controller ? controller->GetActiveSkill(skill->skillType()) : nullptr) owned->Use();
  // The cooldown starts even when the cast found nothing to do.
  skill->setCurrentCooldownTime(0);
  if (cooldownImg) cooldownImg->fillAmount = 1;
  canUse = false;
  UnactiveButton();
}

void SkillButton::CanUse() {
  if (canUse) return;
  canUse = true;
  ActiveButton();
}

void SkillButton::ActiveButton() {
  if (anim && gameObject()->activeSelf()) {
    // The opposite trigger is cleared first, so that a change still pending cannot undo this one.
    anim->ResetTrigger("Unactive");
    anim->SetTrigger("Active");
  }
  if (skill && iconImg) iconImg->sprite = skill->icon;
  if (unactiveTab) unactiveTab->SetActive(false);
  if (activeTab) activeTab->SetActive(true);
  if (nameText) nameText->color = engine::Color{1, 1, 1, 1};
}

void SkillButton::UnactiveButton() {
  if (anim && gameObject()->activeSelf()) {
    anim->ResetTrigger("Active");
    anim->SetTrigger("Unactive");
  }
  if (skill && iconImg) iconImg->sprite = skill->unactiveIcon;
  if (unactiveTab) unactiveTab->SetActive(true);
  if (activeTab) activeTab->SetActive(false);
  if (nameText) nameText->color = engine::Color{1, 1, 1, kCoolingNameAlpha};
}

void SkillButton::ResetCooldown() {
  if (skill) skill->setCurrentCooldownTime(skill->cooldownTime);
  ActiveButton();
  if (cooldownImg) cooldownImg->fillAmount = 0;
  // Once this is set Update returns early, so the fill stays at 0 until the next press.
  canUse = true;
}

}  // namespace game
