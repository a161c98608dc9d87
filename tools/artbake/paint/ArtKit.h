#pragma once
// Drawing idioms shared by the procedural sprites: ink outlines, glossy highlights, soft
// shadows and small sparkles, so every sprite has the same cartoon finish.
#include <vector>

#include "tools/artbake/paint/Painter.h"
#include "content/visuals/Palette.h"

namespace content::art::kit {

// The shape in the fill with an ink rim of the given width outside it.
inline void Outlined(Painter& p, const Shape& s, const Paint& fill, float ink, Rgba inkColor = palette::kInk) {
  if (ink > 0) p.Fill(Grow(s, ink), Solid(inkColor));
  p.Fill(s, fill);
}

// A white highlight band over the upper part of a shape, clipped to what is painted.
inline void Gloss(Painter& p, const Shape& highlight, uint8_t alpha = 90) {
  p.Fill(highlight, Solid(WithAlpha(palette::kWhite, alpha)), BlendOp::Atop);
}

// Darkens the lower part of whatever is painted inside the region.
inline void Shade(Painter& p, const Shape& region, Rgba color, uint8_t alpha = 60) {
  p.Fill(region, Solid(WithAlpha(color, alpha)), BlendOp::Atop);
}

inline void SoftShadow(Painter& p, const Shape& s, Vec2 offset, float blur, uint8_t alpha = 90) {
  p.Shadow(s, offset, blur, WithAlpha(palette::kInk, alpha));
}

// A four-pointed twinkle.
inline Shape Twinkle(Vec2 c, float r) {
  return Union(Polygon({{c.x, c.y - r}, {c.x + r * 0.22f, c.y}, {c.x, c.y + r}, {c.x - r * 0.22f, c.y}}),
               Polygon({{c.x - r, c.y}, {c.x, c.y - r * 0.22f}, {c.x + r, c.y}, {c.x, c.y + r * 0.22f}}));
}

inline float Rad(float deg) { return deg * engine::kDeg2Rad; }

}  // namespace content::art::kit
