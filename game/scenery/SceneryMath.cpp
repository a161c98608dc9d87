/*
 * Computes the rotation between two directions and looks up values on a keyed curve, settling
 * degenerate input before the general formula runs.
 */
#include "game/scenery/SceneryMath.h"

#include <cmath>

namespace game {

engine::Quat FromToRotation(engine::Vec3 from, engine::Vec3 to) {
  engine::Vec3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() == 0 || b.SqrMagnitude() == 0) return engine::Quat::Identity();
  float d = engine::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return engine::Quat::Identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    engine::Vec3 axis = engine::Cross(engine::Vec3::Right(), a);
    // When `from` lies along x the first cross product vanishes, so up supplies the axis instead.
    if (axis.SqrMagnitude() < 1e-6f) axis = engine::Cross(engine::Vec3::Up(), a);
    return engine::Quat::AngleAxis(180, axis);
  }
  engine::Vec3 c = engine::Cross(a, b);
  // The cross product has length sin and 1 + d is 1 + cos, which normalises to the half-angle
  // quaternion without trigonometry. It shrinks to zero for opposite directions, hence the branch
  // above.
  return engine::Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float ScaleCurve::Evaluate(float t) const {
  if (keys.empty()) return 1;
  // NaN fails every comparison, so it is caught here and reads the first value.
  if (std::isnan(t) || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      if (!(span > 0)) return b.value;
      // With keys (0, 1) and (1, 3), t = 0.25 gives 1 + 2 x 0.25 = 1.5.
      return a.value + (b.value - a.value) * ((t - a.time) / span);
    }
  }
  return keys.back().value;
}

}  // namespace game
