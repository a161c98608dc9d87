/*
 * Draws the HUD's objects as sprites on a Canvas, which caches each sprite at the exact size asked
 * for. Sizes are rounded to whole or even pixels first, so a smooth animation runs through a
 * limited set of textures. Nothing is kept between calls: the caller passes the fill, spin, pulse
 * or needle angle each time. Non-finite animation values fall back to an empty bar or a resting
 * pose.
 */
#include "app/render/HudDrawing.h"

#include <algorithm>
#include <cmath>

#include "content/visuals/Palette.h"
#include "content/visuals/WheelSectors.h"
#include "content/assets/AssetIndex.h"

namespace app {

namespace ca = content::art;
using namespace content::art::palette;

void DrawHealthBar(Canvas& canvas, RectF r, float fraction, ca::UnitSide side) {
  if (r.w <= 0 || r.h <= 0) return;
  if (!std::isfinite(fraction)) fraction = 0;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // Everything scales from the height: at 48 pixels k is 2, the inset 6 and the inner height 36,
  // so the fill's corner scale of 36 / 18 is 2 as well.
  float k = r.h / 24.0f;  // native bar height
  canvas.DrawSprite("health_bar_bg", r, kWhite, k);
  float inset = std::max(1.0f, std::round(3.0f * k));
  RectF inner{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
  // At zero the background stands alone; above zero the clip is at least one pixel wide, so a tiny
  // fraction still shows.
  if (fraction <= 0 || inner.w <= 0 || inner.h <= 0) return;
  // The fill is one cached texture of the full width, clipped to the fraction.
  canvas.PushClip({inner.x, inner.y, std::max(1.0f, std::round(inner.w * fraction)), inner.h});
  canvas.DrawSprite("health_bar_fill", inner, side == ca::UnitSide::Player ? kHealthPlayer : kHealthEnemy, inner.h / 18.0f);
  canvas.PopClip();
}

void DrawCoin(Canvas& canvas, Vec2 c, float size, float spin) {
  // The negated test refuses NaN along with zero and negative sizes.
  if (!(size > 0) || !std::isfinite(size)) return;
  float s = std::round(size);
  float turn = std::isfinite(spin) ? std::fabs(std::cos(spin * engine::kPi)) : 1.0f;
  // Only the width follows the turn: size 40 at spin 0.25 gives 40 * 0.707 * 0.5 = 14.14, rounded
  // to 14 and doubled to 28. Edge-on, at spin 0.5, it is held at 2.
  float w = std::max(2.0f, 2.0f * std::round(s * turn * 0.5f));
  canvas.DrawSprite("coin", {std::round(c.x - w * 0.5f), std::round(c.y - s * 0.5f), w, s});
}

void DrawOrb(Canvas& canvas, Vec2 c, float size, float pulse) {
  if (!(size > 0) || !std::isfinite(size)) return;
  float breathe = std::isfinite(pulse) ? 1.0f + 0.08f * std::sin(pulse * 2.0f * engine::kPi) : 1.0f;
  float s = std::max(2.0f, 2.0f * std::round(size * breathe * 0.5f));
  canvas.DrawSprite("orb", {std::round(c.x - s * 0.5f), std::round(c.y - s * 0.5f), s, s});
}

void DrawWheel(Canvas& canvas, Vec2 c, float radius, float needleDeg, std::span<const std::string> labels) {
  if (!(radius > 0) || !std::isfinite(radius)) return;
  const content::assets::SpriteEntry* wheel = content::assets::FindSprite("wheel");
  float d = std::round(radius * 2.0f);
  float k = d / static_cast<float>(wheel ? wheel->w : 512);
  canvas.DrawSprite("wheel", {std::round(c.x - d * 0.5f), std::round(c.y - d * 0.5f), d, d});
  auto sectors = ca::WheelSectors();
  TextStyle st;
  st.size = std::max(10.0f, 46.0f * k);
  st.align = Align::Center;
  st.valign = VAlign::Middle;
  st.outline = std::max(1.0f, 5.0f * k);
  st.shadowColor = WithAlpha(kInk, 120);
  st.shadowOffset = {0, std::max(1.0f, 4.0f * k)};
  for (size_t i = 0; i < sectors.size(); ++i) {
    const ca::WheelSector& s = sectors[i];
    float mid = 0.5f * (s.fromDeg + s.toDeg);
    // Counter-clockwise from up: x = -sin, y = -cos.
    Vec2 at{c.x - std::sin(mid * engine::kDeg2Rad) * radius * 0.68f, c.y - std::cos(mid * engine::kDeg2Rad) * radius * 0.68f};
    std::string text = i < labels.size() ? labels[i] : "\xC3\x97" + std::to_string(s.multiplier);
    st.color = kWhite;
    st.outlineColor = s.multiplier >= 5 ? kGoldDeep : kInk;
    canvas.DrawText(text, at.x, at.y, st);
  }
  // The needle turns about its pin at the wheel's centre; SDL turns clockwise.
  const content::assets::SpriteEntry* needle = content::assets::FindSprite("needle");
  if (!needle) return;
  float reach = static_cast<float>(needle->pivot.y) - 8.0f;  // pin to tip in native pixels
  // Scales the needle so that pin to tip spans 46% of the wheel's radius.
  float nk = radius * 0.46f / reach;
  float nw = std::round(needle->w * nk), nh = std::round(needle->h * nk);
  float px = needle->pivot.x / needle->w, py = needle->pivot.y / needle->h;
  float angle = std::isfinite(needleDeg) ? -needleDeg : 0.0f;
  // The rectangle is offset by the pivot's share of its size, which puts the pin on c to within a
  // pixel's rounding.
  canvas.DrawSpriteRotated("needle", {std::round(c.x - nw * px), std::round(c.y - nh * py), nw, nh}, angle, {px, py});
}

}  // namespace app
