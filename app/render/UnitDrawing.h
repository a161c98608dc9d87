#pragma once
// Draws a fighting unit from plain parameters: its baked frame (cached per pose frame
// and size) and a level badge.
#include "app/render/Canvas.h"
#include "content/visuals/UnitLook.h"

namespace app {

using content::art::UnitKind;
using content::art::UnitPose;
using content::art::UnitSide;

// The unit with its feet at (x, y) in canvas pixels; at scale 1 a standing unit is
// content::art::kUnitHeight pixels tall. phase runs 0..1 through the pose (idle and walk
// wrap round). The level badge shows in the idle, walk and attack poses.
void DrawUnit(Canvas& canvas, float x, float y, float scale, UnitKind kind, int level, UnitSide side, UnitPose pose, float phase);

// The badge alone: a disc in the side's colour with the level number, centred at c.
void DrawLevelBadge(Canvas& canvas, Vec2 c, float radius, int level, UnitSide side);

}  // namespace app
