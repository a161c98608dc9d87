#include "content/skills/SkillTexts.h"

#include "game/skills/Skill.h"

namespace content {

namespace {

using game::SkillType;

// A cooling-down button shows the same picture: its grey background and the dark cooldown
// fill over it mark the state.
constexpr SkillText kTexts[] = {
    {SkillType::Active_meteor, "Meteor", "A meteor strikes\na random enemy and\nhurts every enemy\naround it", "skill_meteor",
     "skill_meteor"},
    {SkillType::Active_Heal, "Heal", "Restores health\nto your units, from\nthe back of the army", "skill_heal", "skill_heal"},
    {SkillType::Active_ChainLighting, "Chain Lightning", "A bolt jumps from\nenemy to enemy and\nhurts each one",
     "skill_chainlighting", "skill_chainlighting"},
    {SkillType::Active_FrostBreath, "Frost Breath", "Random enemies\nmove and attack at\nhalf speed for a while",
     "skill_frostbreath", "skill_frostbreath"},
    {SkillType::Active_Invulnerability, "Invulnerability", "Random units of\nyours ignore all\ndamage for a while",
     "skill_invulnerability", "skill_invulnerability"},
    {SkillType::Active_RPG, "RPG", "Rockets hit several\nrandom enemies\nat once", "skill_rpg", "skill_rpg"},
    {SkillType::Passive_Armor, "Armor", "Your units take\nless damage\nfrom every hit", "skill_armor", "skill_armor"},
    {SkillType::Passive_ExperienceBoost, "Experience Boost", "More experience\nfrom every\nenemy killed", "skill_experience",
     "skill_experience"},
    {SkillType::Passive_HPBoost, "HP Boost", "Your units have\nmore health", "skill_hpboost", "skill_hpboost"},
    {SkillType::Passive_AttackBoost, "Attack Boost", "Your units deal\nmore damage\nwith every hit", "skill_attack",
     "skill_attack"},
    {SkillType::Passive_CooldownReduction, "Cooldown Reduction", "Active skills are\nready again sooner", "skill_cooldown",
     "skill_cooldown"},
    {SkillType::Passive_GoldIncome, "Gold Income", "More coins from\nevery enemy killed", "skill_gold", "skill_gold"},
};

}  // namespace

std::span<const SkillText> SkillTexts() { return kTexts; }

const SkillText* FindSkillText(game::SkillType type) {
  for (const SkillText& t : kTexts)
    if (t.type == type) return &t;
  return nullptr;
}

void ApplySkillText(game::Skill& skill) {
  const SkillText* t = FindSkillText(skill.skillType());
  if (!t) return;
  skill.skillName = t->name;
  skill.skillDescription = t->description;
  skill.icon = t->icon;
  skill.unactiveIcon = t->unactiveIcon;
}

}  // namespace content
