#pragma once
// Internal to the scene renderer: how a particle effect looks, drawn from its look name,
// colour, size and elapsed time. Looks: "dust" (steps), "cloud" (a merge puff), "slash"
// (a sword swing), "arrow" (a shot), "meteor", "lightning", "frost", "heal", "shield",
// "explosion"; anything else bursts as sparks in the effect's colour.
#include "app/scene/SceneView.h"
#include "engine/fx/ParticleEffect.h"

namespace app::scene {

// `at` is the effect's position on the canvas, `ppu` canvas pixels per world unit there,
// `forward` the canvas direction of the effect's forward axis (unit length or zero).
void DrawEffect(Canvas& canvas, const engine::ParticleEffect& effect, Vec2 at, float ppu, Vec2 forward);

}  // namespace app::scene
