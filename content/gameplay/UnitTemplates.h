#pragma once
// The unit templates (FighterLVL1..10, ArcherLVL1..10) and their animation controllers.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/core/GameTypes.h"

namespace content {

// The controller of one kind: board idle, idle, walk, a looping attack whose clip raises
// "AttackVFX" and then "Attack", a death that holds, and "MergeHide" ending in
// "DisableEntity".
std::shared_ptr<const engine::AnimatorController> UnitController(game::EntityType type);

// The template of one unit; its health and damage are the built-in table's.
engine::Prefab UnitPrefab(game::EntityType type, int level);

// The pool name of a kind's per-attack effect.
const char* AttackEffectName(game::EntityType type);

}  // namespace content
