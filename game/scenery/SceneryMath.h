#pragma once
// Small rules shared by the scenery scripts.
#include <vector>

#include "engine/math/Math.h"

namespace game {

// The shortest rotation that turns direction `from` into direction `to` (identity for a
// zero direction; half a turn about a perpendicular axis for opposite directions).
engine::Quat FromToRotation(engine::Vec3 from, engine::Vec3 to);

// A direction given in world space, expressed in the axes of `rotation` (scale ignored).
inline engine::Vec3 InverseTransformDirection(engine::Quat rotation, engine::Vec3 worldDirection) {
  return rotation.Inverse() * worldDirection;
}

// +1 when a move `delta` (world space) goes forward along `base`'s own z axis (or sideways),
// else -1.
inline float ForwardSign(engine::Quat base, engine::Vec3 delta) {
  return InverseTransformDirection(base, delta).z >= 0 ? 1.0f : -1.0f;
}

// A curve from a time fraction to a value: keys sorted by time, straight lines between
// them, the end values held outside. A curve without keys reads 1.
struct ScaleCurve {
  struct Key {
    float time = 0;
    float value = 1;
  };
  std::vector<Key> keys;

  float Evaluate(float t) const;
};

}  // namespace game
