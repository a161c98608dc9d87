#pragma once
// The rooms' moving decorations and the tank-and-tower diorama.
//
// Every room (a child of "LocationSwitcher") gets two decorations by its theme: a Factory
// room a crate sliding along the left wall (SimpleMover) and a turning gear (RotateAroundZ);
// a Junk room a smoking chimney (ObjectInstance) and a spinning propeller
// (PropellersRotate); a Park room a Ferris wheel (FerrisWheel_Rotation with hanging seats)
// and a bobbing balloon (FloatingImage). The first room also holds the diorama: a tank
// shooting at a wave of enemy tanks that drive up from an enemy castle.
//
// Everything is drawn as Renderer meshes "box" and "sphere" and ParticleEffect looks
// ("smoke", "explosion"); the copies the scripts spawn live under their room, so they show
// and hide with it.
#include "engine/core/World.h"

namespace content {

// Call inside the game scene's build, after BuildGameplay (which makes the rooms).
void BuildScenery(engine::World& world);

}  // namespace content
