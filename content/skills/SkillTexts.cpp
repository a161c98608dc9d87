/*
 * Keeps the display data of the skills in one constant table and copies it onto skill objects.
 * ApplySkillText looks a skill's type up through FindSkillText and overwrites its name,
 * description and both sprites, while SkillTexts hands out the whole table. The line breaks in the
 * descriptions are part of the text, chosen by hand for each row.
 */
#include "content/skills/SkillTexts.h"

#include "content/assets/SpriteId.h"
#include "game/skills/Skill.h"

namespace content {

namespace {

using game::SkillType;
namespace sprite = assets::sprite;

// A cooling-down button shows the same picture: its grey background and the dark cooldown
// fill over it mark the state.
constexpr SkillText kTexts[] = {
    {SkillType::Active_meteor, "Meteor", "A meteor strikes\na random enemy and\nhurts every enemy\naround it",
     sprite::skill_meteor, sprite::skill_meteor},
    {SkillType::Active_Heal, "Heal", "Restores health\nto your units, from\nthe back of the army", sprite::skill_heal,
     sprite::skill_heal},
    {SkillType::Active_ChainLighting, "Chain Lightning", "A bolt jumps from\nenemy to enemy and\nhurts each one",
     sprite::skill_chainlighting, sprite::skill_chainlighting},
    {SkillType::Active_FrostBreath, "Frost Breath", "Random enemies\nmove and attack at\nhalf speed for a while",
     sprite::skill_frostbreath, sprite::skill_frostbreath},
    {SkillType::Active_Invulnerability, "Invulnerability", "Random units of\nyours ignore all\ndamage for a while",
     sprite::skill_invulnerability, sprite::skill_invulnerability},
    {SkillType::Active_RPG, "RPG", "Rockets hit several\nrandom enemies\nat once", sprite::skill_rpg, sprite::skill_rpg},
    {SkillType::Passive_Armor, "Armor", "Your units take\nless damage\nfrom every hit", sprite::skill_armor, sprite::skill_armor},
    {SkillType::Passive_ExperienceBoost, "Experience Boost", "More experience\nfrom every\nenemy killed",
     sprite::skill_experience, sprite::skill_experience},
    {SkillType::Passive_HPBoost, "HP Boost", "Your units have\nmore health", sprite::skill_hpboost, sprite::skill_hpboost},
    {SkillType::Passive_AttackBoost, "Attack Boost", "Your units deal\nmore damage\nwith every hit", sprite::skill_attack,
     sprite::skill_attack},
    {SkillType::Passive_CooldownReduction, "Cooldown Reduction", "Active skills are\nready again sooner", sprite::skill_cooldown,
     sprite::skill_cooldown},
    {SkillType::Passive_GoldIncome, "Gold Income", "More coins from\nevery enemy killed", sprite::skill_gold, sprite::skill_gold},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const SkillText> SkillTexts() { return kTexts; }

// Compares types row by row, so the result does not depend on the table's order. The pointer leads
// into the constant table and must not be freed.
const SkillText* FindSkillText(game::SkillType type) {
  for (const SkillText& t : kTexts)
    if (t.type == type) return &t;
  return nullptr;
}

void ApplySkillText(game::Skill& skill) {
  const SkillText* t = FindSkillText(skill.skillType());
  // A type with no row leaves the skill as it was, with whatever name and sprites it already had.
  if (!t) return;
  skill.skillName = t->name;
  skill.skillDescription = t->description;
  skill.icon = t->icon;
  skill.unactiveIcon = t->unactiveIcon;
}

}  // namespace content
