#pragma once
// The designer's data of every skill: the name and description shown on offer cards and
// skill buttons, and the sprites of the skill (ready) and of its cooling-down button.
#include <span>

#include "engine/render/SpriteId.h"
#include "game/core/GameTypes.h"

namespace game {
class Skill;
}

namespace content {

struct SkillText {
  game::SkillType type;
  const char* name;
  const char* description;
  engine::SpriteId icon;
  engine::SpriteId unactiveIcon;
};

// One entry per skill type, in SkillType order.
std::span<const SkillText> SkillTexts();
// The entry of `type`, or null.
const SkillText* FindSkillText(game::SkillType type);
// Gives `skill` its name, description and sprites.
void ApplySkillText(game::Skill& skill);

}  // namespace content
