#pragma once
// Spawning the diorama's impact and explosion effects.
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace game {

// A copy of `effect` at `position`, turned from world up to `normal`, under `parent` when
// given, destroyed `lifetime` seconds of game time later. Null for an empty template.
engine::GameObject* SpawnEffect(engine::World& world, const engine::Prefab& effect, engine::Vec3 position, engine::Vec3 normal,
                                float lifetime, engine::GameObject* parent = nullptr);

}  // namespace game
