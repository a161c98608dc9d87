#pragma once
// Internal to the scene renderer: the engine camera's projection onto the canvas, and the
// small helpers the world and UI passes share.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "app/render/Canvas.h"
#include "app/scene/SceneRenderer.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace app::scene {

using engine::Vec3;

inline Rgba ToRgba(engine::Color c) {
  auto b = [](float v) {
    if (!std::isfinite(v)) v = 0;
    return static_cast<uint8_t>(engine::RoundToInt(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
  };
  return Rgba{b(c.r), b(c.g), b(c.b), b(c.a)};
}

inline Rgba Multiply(Rgba a, Rgba b) {
  auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

inline bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e6f && std::fabs(p.y) < 1e6f; }

// Screen points (bottom-left origin, Screen size) to canvas pixels (top-left origin).
struct ScreenMap {
  float sw = 1, sh = 1;  // the engine's screen
  float kx = 1, ky = 1;  // canvas pixels per screen pixel

  static ScreenMap For(const Canvas& canvas) {
    ScreenMap m;
    m.sw = static_cast<float>(engine::Screen::width());
    m.sh = static_cast<float>(engine::Screen::height());
    m.kx = static_cast<float>(canvas.Width()) / m.sw;
    m.ky = static_cast<float>(canvas.Height()) / m.sh;
    return m;
  }
  Vec2 Point(Vec2 s) const { return {s.x * kx, (sh - s.y) * ky}; }
  RectF Rect(float x, float y, float w, float h) const { return {x * kx, (sh - y - h) * ky, w * kx, h * ky}; }
};

// The camera's view of the world on the canvas.
struct View {
  const engine::Camera* camera = nullptr;
  ScreenMap map;
  Vec3 right{1, 0, 0};  // the camera's right axis (horizontal extents measure along it)

  // The canvas point of a world point and its depth along the view; false behind the
  // near plane.
  bool Project(Vec3 world, Vec2& out, float* depth = nullptr) const {
    Vec3 s = camera->WorldToScreenPoint(world);
    if (!(s.z > camera->nearClipPlane * 0.5f)) return false;
    out = map.Point({s.x, s.y});
    if (depth) *depth = s.z;
    return Finite(out);
  }
  // Canvas pixels per world unit across the view at a world point (0 when not visible).
  float PixelsPerUnit(Vec3 world) const {
    Vec2 a, b;
    if (!Project(world - right * 0.5f, a) || !Project(world + right * 0.5f, b)) return 0;
    return std::hypot(b.x - a.x, b.y - a.y);
  }
};

}  // namespace app::scene

namespace app {

namespace scene {

// FNV-1a over the bytes of what a frame draws: equal stamps, the same drawing.
struct Stamp {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(std::string_view text) {
    Add(text.size());
    Bytes(text.data(), text.size());
  }
};

}  // namespace scene

// One frame's UI pass: the canvas's map of the screen and the control a held touch presses.
struct SceneRenderer::UiPass {
  scene::ScreenMap map;
  const engine::GameObject* pressed = nullptr;
  RectF pressedRect{};
  float now = 0;  // real seconds (what animates while the game is paused)
};

}  // namespace app
