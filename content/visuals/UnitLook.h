#pragma once
// What a unit looks like: its kind, side, level and pose, and the design box of a unit frame.
// Plain data shared by the painters, the baked index and the renderer.
#include "engine/math/Math.h"

namespace content::art {

using engine::Vec2;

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

}  // namespace content::art
