#pragma once
// Internal to the scene renderer: how a particle effect looks, drawn from its look (an
// effect the content made, content::EffectVisual, says which), colour, size and elapsed
// time; any other effect bursts as sparks in its colour.
#include "app/scene/SceneView.h"
#include "engine/fx/ParticleEffect.h"

namespace app::scene {

// `at` is the effect's position on the canvas, `ppu` canvas pixels per world unit there,
// `forward` the canvas direction of the effect's forward axis (unit length or zero).
void DrawEffect(Canvas& canvas, const engine::ParticleEffect& effect, Vec2 at, float ppu, Vec2 forward);

}  // namespace app::scene
