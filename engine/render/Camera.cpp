/*
 * Converts points between world, view and screen space for a perspective camera, and keeps the
 * camera listed in its world's RenderSystem between OnEnable and OnDisable. No result is cached:
 * each conversion reads the transform, the fields and the Screen size afresh. Both directions
 * scale by the same half-angle tangent and aspect, so ScreenToWorldPoint undoes WorldToScreenPoint
 * except at depths near zero.
 */
#include "engine/render/Camera.h"

#include <atomic>
#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextCameraSerial = 1;

// A view-space depth that is never exactly zero, keeping the perspective divide finite.
float SafeDepth(float z) {
  constexpr float kMin = 1e-6f;
  if (std::fabs(z) >= kMin) return z;
  return z < 0 ? -kMin : kMin;
}
}  // namespace

Camera::Camera() : _serial(g_nextCameraSerial++) {}

void Camera::OnEnable() { world().GetSystem<RenderSystem>().Add(this); }
void Camera::OnDisable() { world().GetSystem<RenderSystem>().Remove(this); }

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  const auto& cams = w->GetSystem<RenderSystem>().cameras();
  Camera* first = nullptr;
  for (Camera* c : cams) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const { return Screen::aspect(); }

namespace {
// The clamp keeps the tangent above zero, since projecting divides by it, and short of 90 degrees,
// where it blows up.
float TanHalfFov(float fov) { return Tan(std::clamp(fov, 0.01f, 179.0f) * kDeg2Rad * 0.5f); }
}  // namespace

Mat4 Camera::viewMatrix() const {
  Quat inv = transform().rotation().Normalized().Inverse();
  Vec3 p = transform().position();
  Mat4 m = Mat4::TRS(Vec3::Zero(), inv, Vec3::One());
  // The translation applies after the rotation, so the negated position must be rotated too: inv *
  // p + t equals inv * (p - position).
  Vec3 t = inv * -p;
  m.m[3][0] = t.x;
  m.m[3][1] = t.y;
  m.m[3][2] = t.z;
  return m;
}

Mat4 Camera::projectionMatrix() const {
  float n = nearClipPlane > 1e-6f ? nearClipPlane : 1e-6f;
  float f = farClipPlane > n ? farClipPlane : n + 1e-3f;
  return Mat4::Perspective(std::clamp(fieldOfView, 0.01f, 179.0f), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Quat inv = transform().rotation().Normalized().Inverse();
  Vec3 v = inv * (world - transform().position());
  float t = TanHalfFov(fieldOfView);
  float z = SafeDepth(v.z);
  float nx = v.x / (z * t * aspect());
  float ny = v.y / (z * t);
  // Returns the true depth, not the SafeDepth one, so callers can still test its sign. With a 60
  // degree field, a view point at y 5.77 and depth 10 gives ny = 1, the top edge.
  return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 vp = WorldToViewportPoint(world);
  return {vp.x * static_cast<float>(Screen::width()), vp.y * static_cast<float>(Screen::height()), vp.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  float t = TanHalfFov(fieldOfView);
  float nx = 2 * s.x / static_cast<float>(Screen::width()) - 1;
  float ny = 2 * s.y / static_cast<float>(Screen::height()) - 1;
  Vec3 v{nx * s.z * t * aspect(), ny * s.z * t, s.z};
  return transform().position() + transform().rotation().Normalized() * v;
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
  float t = TanHalfFov(fieldOfView);
  float nx = 2 * s.x / static_cast<float>(Screen::width()) - 1;
  float ny = 2 * s.y / static_cast<float>(Screen::height()) - 1;
  Vec3 dirView{nx * t * aspect(), ny * t, 1};  // depth 1 along forward
  Quat q = transform().rotation().Normalized();
  Vec3 pos = transform().position();
  // Scaling before normalizing puts the origin on the near plane even for off-centre pixels; a
  // negative near plane starts the ray at the camera.
  float n = std::max(nearClipPlane, 0.0f);
  return {pos + q * (dirView * n), (q * dirView).Normalized()};
}

}  // namespace engine
