#pragma once
// The fighting units, drawn procedurally: stocky Fighters with sword and shield, slim hooded
// Archers with a bow; the player's army in blues, the enemy's in reds and mirrored; the level
// shows in the materials (wood, steel, gold, a glowing crown at 10); five poses animate by
// a phase in [0, 1].
#include "content/art/Image.h"
#include "content/art/Painter.h"

namespace content::art {

enum class UnitKind { Fighter, Archer };
enum class UnitSide { Player, Enemy };
enum class UnitPose { Idle, Walk, Attack, Death, MergeHide };

struct UnitLook {
  UnitKind kind = UnitKind::Fighter;
  UnitSide side = UnitSide::Player;
  int level = 1;  // 1..10, clamped
  UnitPose pose = UnitPose::Idle;
  float phase = 0;  // 0..1 through the pose (idle and walk loop)
};

// A unit frame's design box: kUnitFrameW x kUnitFrameH with the feet at kUnitFeet; a
// standing unit reaches about kUnitHeight above its feet.
inline constexpr float kUnitFrameW = 180.0f;
inline constexpr float kUnitFrameH = 180.0f;
inline constexpr Vec2 kUnitFeet{90.0f, 160.0f};
inline constexpr float kUnitHeight = 120.0f;

// Paints the unit in design units through the painter's current transform.
void PaintUnit(Painter& p, const UnitLook& look);

// The unit alone in a frame of heightPx pixels (square); its feet sit at
// (kUnitFeet / kUnitFrameH) * heightPx.
Image MakeUnitFrame(const UnitLook& look, int heightPx);

}  // namespace content::art
