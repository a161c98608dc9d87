#pragma once
// Drawing of the HUD's game objects: health bars, coins, experience orbs and the result
// screen's multiplier wheel.
#include <span>
#include <string>

#include "app/render/Canvas.h"
#include "content/visuals/UnitLook.h"

namespace app {

using content::art::UnitSide;

// A health bar filling `fraction` (0..1) of the rectangle, green for the player's side and
// red for the enemy's.
void DrawHealthBar(Canvas& canvas, RectF r, float fraction, UnitSide side);

// A coin of the given diameter centred at c; spin (0..1) turns it about its vertical axis.
void DrawCoin(Canvas& canvas, Vec2 c, float size, float spin = 0.0f);

// An experience orb of the given diameter; pulse (0..1) breathes its glow.
void DrawOrb(Canvas& canvas, Vec2 c, float size, float pulse = 0.0f);

// The multiplier wheel centred at c with the needle at needleDeg (counter-clockwise from
// straight up, the result screen's angle). labels[i] is written on sector i of
// content::art::WheelSectors(); missing labels read "×N" from the sector's multiplier.
void DrawWheel(Canvas& canvas, Vec2 c, float radius, float needleDeg, std::span<const std::string> labels = {});

}  // namespace app
