#pragma once
// The skills' part of the game scene: the skill offer panel (SkillOfferPanel with the cards
// SkillCard0..SkillCard2, the title and SkillNoThanksButton) under the HUD canvas, the looks
// of the in-fight skill buttons, the designer's data of every skill, and the pool entries
// of the skills' effects and of the flying icon.
#include "engine/core/World.h"

namespace content {

// Finds the HUD ("HUD" canvas, the SkillsController, the object pool) the gameplay content
// made and adds the skills to it. Call inside the game scene's build, after BuildGameplay,
// so that the pool makes the new entries' copies when the build ends.
void BuildSkills(engine::World& world);

// The template of the flying skill icon.
engine::Prefab FlyingSkillPrefab();

}  // namespace content
