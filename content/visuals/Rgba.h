#pragma once
// An 8-bit straight-alpha colour and the few colour operations the art needs.
#include <algorithm>
#include <cstdint>

namespace content::art {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr bool operator==(const Rgba&) const = default;
  // Packed as 0xRRGGBBAA (SDL_PIXELFORMAT_RGBA8888).
  constexpr uint32_t Packed() const { return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | uint32_t{a}; }
  static constexpr Rgba FromPacked(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  }
};

// 0xRRGGBB, opaque.
constexpr Rgba Hex(uint32_t rgb, uint8_t a = 255) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), a};
}

constexpr Rgba WithAlpha(Rgba c, uint8_t a) { return {c.r, c.g, c.b, a}; }

constexpr uint8_t MixByte(uint8_t a, uint8_t b, float t) {
  float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

// Linear mix of every channel, t in [0, 1].
constexpr Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {MixByte(a.r, b.r, t), MixByte(a.g, b.g, t), MixByte(a.b, b.b, t), MixByte(a.a, b.a, t)};
}

// Toward white by t (keeps alpha).
constexpr Rgba Lighten(Rgba c, float t) { return WithAlpha(Mix(c, Rgba{255, 255, 255, 255}, t), c.a); }
// Toward black by t (keeps alpha).
constexpr Rgba Darken(Rgba c, float t) { return WithAlpha(Mix(c, Rgba{0, 0, 0, 255}, t), c.a); }

}  // namespace content::art
