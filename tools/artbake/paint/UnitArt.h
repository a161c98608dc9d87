#pragma once
// The fighting units, drawn procedurally: stocky Fighters with sword and shield, slim hooded
// Archers with a bow; the player's army in blues, the enemy's in reds and mirrored; the level
// shows in the materials (wood, steel, gold, a glowing crown at 10); five poses animate by
// a phase in [0, 1].
#include "content/assets/Image.h"
#include "tools/artbake/paint/Painter.h"
#include "content/visuals/UnitLook.h"

namespace content::art {

// Paints the unit in design units through the painter's current transform.
void PaintUnit(Painter& p, const UnitLook& look);

// The unit alone in a frame of heightPx pixels (square); its feet sit at
// (kUnitFeet / kUnitFrameH) * heightPx.
Image MakeUnitFrame(const UnitLook& look, int heightPx);

}  // namespace content::art
