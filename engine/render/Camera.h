#pragma once
// A perspective camera. Position and rotation come from its transform (scale is ignored);
// with identity rotation it looks down +Z with +Y up. The aspect ratio is Screen width /
// height.
//
// Screen points are pixels from the bottom-left corner of the screen. WorldToScreenPoint
// returns z = the point's depth in world units along the camera's forward axis (negative
// behind the camera, where x and y are mirrored as a perspective divide makes them).
// ScreenPointToRay starts on the near plane and points away from the camera through the
// screen point. ScreenToWorldPoint takes (x, y, depth along forward).
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
 public:
  Camera();
  float fieldOfView = 60;  // vertical, degrees; used clamped to [0.01, 179]
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor;

  // The first active enabled camera whose object has tag "MainCamera", else the first
  // active enabled camera (creation order), in the current world; null when none.
  static Camera* main();

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;  // x, y in 0..1 across the screen
  Ray ScreenPointToRay(Vec2 screen) const;
  Vec3 ScreenToWorldPoint(Vec3 screenAndDepth) const;
  // World to camera space (left-handed, +Z forward, no scale).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  float aspect() const;

  uint64_t creationSerial() const { return _serial; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _serial;
};

}  // namespace engine
