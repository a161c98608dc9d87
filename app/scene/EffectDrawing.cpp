/*
 * Paints each effect look from flat circles, lines, arcs and one sprite, as a function of the
 * effect's state and its place on the canvas. DrawEffect cleans the inputs, works out a phase from
 * 0 to 1 and hands it to one or two look helpers, some of which build on Burst and Cloud. Most
 * helpers cut the phase into steps and snap sizes and places to limit the distinct shapes drawn.
 * SceneRenderer::StampWorld decides from its own list of effect fields and its own reach whether
 * and where to repaint, so a look that reads another field or paints farther out needs a change
 * there too.
 */
#include "app/scene/EffectDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/visuals/Palette.h"
#include "content/visuals/WheelSectors.h"
#include "content/assets/AssetIndex.h"
#include "content/assets/SpriteId.h"
#include "content/visuals/Visuals.h"

namespace app::scene {

namespace ca = content::art;
using namespace content::art::palette;

namespace {

// Sizes and places are snapped so an animated effect reuses a bounded set of cached masks.
float SnapR(float r) { return std::max(0.5f, std::round(r * 2.0f) * 0.5f); }
Vec2 SnapP(Vec2 p) { return {std::round(p.x), std::round(p.y)}; }
float Steps(float t, int n) { return std::floor(std::clamp(t, 0.0f, 0.999f) * static_cast<float>(n)) / static_cast<float>(n); }

// Only opaque white counts as unset, so an effect deliberately set to opaque white also gets the
// fallback.
Rgba EffectColor(const engine::ParticleEffect& e, Rgba fallback) {
  Rgba c = ToRgba(e.color);
  // The engine's default colour is white: keep the look's own colour then.
  if (c == Rgba{255, 255, 255, 255}) return fallback;
  return c;
}

void Dust(Canvas& c, Vec2 at, float ppu, float t) {
  // Three puffs kicked up behind the feet, looping every 0.45 s.
  for (int k = 0; k < 3; ++k) {
    // The puffs run a third of a cycle apart: at t = 0 their phases are 0, 0.33 and 0.67, which
    // the eight steps turn into 0, 0.25 and 0.625.
    float ph = std::fmod(t / 0.45f + static_cast<float>(k) / 3.0f, 1.0f);
    ph = Steps(ph, 8);
    float side = (k == 1 ? 0.0f : (k == 0 ? -1.0f : 1.0f));
    Vec2 p{at.x + side * ppu * (0.22f + 0.2f * ph), at.y - ppu * (0.05f + 0.25f * ph)};
    float r = SnapR(ppu * (0.1f + 0.14f * ph));
    c.PushAlpha(0.55f * (1.0f - ph));
    c.FillCircle(SnapP(p), r, Hex(0xE9E1D4));
    c.PopAlpha();
  }
}

void Cloud(Canvas& c, Vec2 at, float ppu, float size, float ph) {
  // A cartoon puff that swells and fades, with sparkles thrown out of it. Sizes come in a
  // few steps so the puff's picture is drawn once per step.
  ph = Steps(ph, 12);
  const content::assets::SpriteEntry* info = content::assets::Sprite(content::assets::sprite::cloud);
  float grow = 0.75f + 0.5f * Steps(ph, 6);
  // Widths go in multiples of 4 pixels: at 40 pixels per unit, size 1 and phase 0, 39 becomes 40.
  float w = std::round(ppu * size * 1.3f * grow / 4.0f) * 4.0f;
  c.PushAlpha(1.0f - ph * ph);
  // Without the sprite, or when the puff would be under 8 pixels wide, only the sparkles are
  // drawn.
  if (info && w >= 8) {
    float h = std::round(w * static_cast<float>(info->h) / static_cast<float>(info->w));
    Vec2 mid{at.x, at.y - ppu * 0.6f};
    c.DrawSprite(info->name, {std::round(mid.x - w * 0.5f), std::round(mid.y - h * 0.5f), w, h});
    // Two half-size puffs overlap the main one at its lower left and right, breaking up its
    // outline.
    c.DrawSprite(info->name, {std::round(mid.x - w * 0.62f), std::round(mid.y - h * 0.2f), std::round(w * 0.5f / 4) * 4,
                              std::round(h * 0.5f / 4) * 4});
    c.DrawSprite(info->name, {std::round(mid.x + w * 0.14f), std::round(mid.y - h * 0.12f), std::round(w * 0.5f / 4) * 4,
                              std::round(h * 0.5f / 4) * 4});
  }
  for (int k = 0; k < 6; ++k) {
    float a = static_cast<float>(k) / 6.0f * 2.0f * engine::kPi + 0.4f;
    float s = ppu * size * (0.55f + 0.5f * ph);
    Vec2 p{at.x + std::cos(a) * s * 0.8f, at.y - ppu * 0.6f + std::sin(a) * s * 0.45f};
    // The ink disc goes down first and is one pixel larger, which leaves a dark rim round the
    // gold.
    c.FillCircle(SnapP(p), SnapR(ppu * 0.08f) + 1, kInk);
    c.FillCircle(SnapP(p), SnapR(ppu * 0.08f), kGold);
  }
  c.PopAlpha();
}

void Slash(Canvas& c, Vec2 at, float ppu, float size, float ph, Vec2 fwd, Rgba color) {
  ph = Steps(ph, 8);
  float r = SnapR(ppu * size * 0.75f);
  // The arc opens across the swing direction, sweeping as the effect plays.
  float dir = (std::fabs(fwd.x) + std::fabs(fwd.y) > 0.01f) ? std::atan2(fwd.x, -fwd.y) * engine::kRad2Deg : 0.0f;
  // With dir = 0 the 70 degree arc starts at -80 and ends its sweep starting at 10, in multiples
  // of 5 degrees.
  float start = std::round((dir - 80.0f + 100.0f * ph) / 5.0f) * 5.0f;
  c.PushAlpha(1.0f - ph * 0.8f);
  c.StrokeArc(SnapP(at), r, SnapR(ppu * 0.2f) + 2, start, 70.0f, kInk);
  c.StrokeArc(SnapP(at), r, SnapR(ppu * 0.2f), start, 70.0f, color);
  c.PopAlpha();
}

void Arrow(Canvas& c, Vec2 at, float ppu, float ph, Vec2 fwd) {
  if (std::fabs(fwd.x) + std::fabs(fwd.y) < 0.01f) fwd = {0, -1};
  float len = ppu * 0.9f;
  Vec2 tip{at.x + fwd.x * ppu * 3.5f * ph, at.y + fwd.y * ppu * 3.5f * ph};
  // The tail is worked out before either end is snapped, so rounding the tip does not shift it.
  Vec2 tail{tip.x - fwd.x * len, tip.y - fwd.y * len};
  tip = SnapP(tip);
  tail = SnapP(tail);
  float w = std::max(1.5f, std::round(ppu * 0.08f));
  c.PushAlpha(1.0f - ph * ph * 0.6f);
  c.DrawLine(tail, tip, w + 2, kInk);
  c.DrawLine(tail, tip, w, kWoodLight);
  c.FillCircle(tip, SnapR(w * 1.3f), kSteelLight);
  c.PopAlpha();
}

// Callers may pass an unstepped phase, as it is stepped here. The dots shrink by 1.2 - ph, which
// is still 0.3 at the last step, 0.9.
void Burst(Canvas& c, Vec2 at, float ppu, float size, float ph, Rgba color, int count) {
  ph = Steps(ph, 10);
  float s = ppu * size;
  c.PushAlpha(1.0f - ph);
  c.FillCircle(SnapP(at), SnapR(s * (0.2f + 0.4f * ph)), Lighten(color, 0.5f));
  for (int k = 0; k < count; ++k) {
    float a = static_cast<float>(k) / static_cast<float>(count) * 2.0f * engine::kPi;
    Vec2 p{at.x + std::cos(a) * s * (0.2f + 0.6f * ph), at.y + std::sin(a) * s * (0.1f + 0.35f * ph)};
    c.FillCircle(SnapP(p), SnapR(s * 0.09f * (1.2f - ph)), color);
  }
  c.PopAlpha();
}

// A fireball that swells and burns out into a puff of smoke, throwing sparks.
void Explosion(Canvas& c, Vec2 at, float ppu, float size, float ph, Rgba color) {
  float f = Steps(ph, 10);
  float s = ppu * size;
  Vec2 mid = SnapP({at.x, at.y - s * 0.35f});
  // The fireball shows for steps 0 to 0.5 and the smoke from 0.3 on, so the two overlap for three
  // steps.
  if (f < 0.6f) {
    float r = SnapR(s * (0.28f + 0.4f * f));
    c.PushAlpha(1.0f - f * 0.8f);
    c.FillCircle(mid, r + std::max(1.0f, std::round(r * 0.14f)), kInk);
    c.FillCircle(mid, r, color);
    c.FillCircle(SnapP({mid.x - r * 0.12f, mid.y - r * 0.12f}), SnapR(r * 0.68f), kGold);
    c.FillCircle(SnapP({mid.x - r * 0.22f, mid.y - r * 0.22f}), SnapR(r * 0.34f), kGoldLight);
    c.PopAlpha();
  }
  // Drawn outside the fireball's alpha, since Cloud sets its own fade, with its phase restarted
  // from 0 at f = 0.3.
  if (f >= 0.3f) Cloud(c, {at.x, at.y - s * 0.2f}, ppu, size * 0.7f, (f - 0.3f) / 0.7f);
  c.PushAlpha(1.0f - f);
  for (int k = 0; k < 6; ++k) {
    float a = (static_cast<float>(k) / 6.0f + 0.08f) * 2.0f * engine::kPi;
    Vec2 p{mid.x + std::cos(a) * s * (0.3f + 0.7f * f), mid.y + std::sin(a) * s * (0.2f + 0.45f * f)};
    c.FillCircle(SnapP(p), SnapR(s * 0.07f) + 1, kInk);
    c.FillCircle(SnapP(p), SnapR(s * 0.07f), kGoldLight);
  }
  c.PopAlpha();
}

void Meteor(Canvas& c, Vec2 at, float ppu, float size, float ph) {
  if (ph < 0.45f) {
    // Falling from the upper right.
    float f = Steps(ph / 0.45f, 12);
    Vec2 p{at.x + ppu * 4.0f * (1 - f), at.y - ppu * 9.0f * (1 - f)};
    // The trail's offset, 1.6 across to 3.6 up, has the same slope as the fall's 4 to 9, so it
    // lies along the path already covered.
    c.DrawLine(SnapP(p), SnapP({p.x + ppu * 1.6f, p.y - ppu * 3.6f}), SnapR(ppu * 0.5f), WithAlpha(kOrangeTop, 150));
    c.FillCircle(SnapP(p), SnapR(ppu * 0.55f) + 2, kInk);
    c.FillCircle(SnapP(p), SnapR(ppu * 0.55f), kOrangeBottom);
    c.FillCircle(SnapP({p.x - ppu * 0.12f, p.y - ppu * 0.12f}), SnapR(ppu * 0.3f), kGoldLight);
  } else {
    // Rescales the remaining 55% of the time to 0..1, so the impact bursts start from their first
    // step.
    float f = (ph - 0.45f) / 0.55f;
    Burst(c, at, ppu, size * 1.4f, f, kOrangeBottom, 12);
    // Runs 1.3 times as fast, reaching its last step early and holding it there faintly until the
    // effect ends.
    Burst(c, at, ppu, size * 0.9f, std::min(1.0f, f * 1.3f), kGold, 8);
  }
}

void Lightning(Canvas& c, Vec2 at, float ppu, float ph, Rgba color) {
  int frame = static_cast<int>(ph * 12.0f);
  Vec2 p{at.x, at.y - ppu * 8.0f};
  c.PushAlpha(frame % 2 == 0 ? 1.0f : 0.6f);
  for (int k = 0; k < 6; ++k) {
    // The zigzag swaps sides with every frame number, so the bolt appears to jump.
    float jag = ((k + frame) % 2 == 0 ? 1.0f : -1.0f) * ppu * 0.6f;
    // The sixth segment drops the sideways offset, so the bolt ends on the target itself.
    Vec2 q{at.x + (k == 5 ? 0.0f : jag), p.y + ppu * 8.0f / 6.0f};
    c.DrawLine(SnapP(p), SnapP(q), SnapR(ppu * 0.22f) + 2, kInk);
    c.DrawLine(SnapP(p), SnapP(q), SnapR(ppu * 0.22f), color);
    p = q;
  }
  c.PopAlpha();
  // Comes after PopAlpha so the bolt's flicker does not dim the burst.
  Burst(c, at, ppu, 1.2f, ph, color, 8);
}

void Ring(Canvas& c, Vec2 at, float ppu, float size, float ph, Rgba color) {
  ph = Steps(ph, 10);
  float r = SnapR(ppu * size * (0.4f + 0.5f * ph));
  c.PushAlpha(0.9f * (1.0f - ph));
  c.StrokeCircle(SnapP({at.x, at.y - ppu * 0.9f}), r, SnapR(ppu * 0.16f), color);
  c.PopAlpha();
}

void Rising(Canvas& c, Vec2 at, float ppu, float ph, Rgba color) {
  // Plus signs / flakes drifting up over the unit.
  for (int k = 0; k < 5; ++k) {
    // Each mark rises one and a half times over the effect, 0.2 of a cycle apart: at ph = 0.5 the
    // third is at 1.15, which wraps to 0.15 and steps to 0.1.
    float f = std::fmod(ph * 1.5f + static_cast<float>(k) * 0.2f, 1.0f);
    f = Steps(f, 10);
    Vec2 p{at.x + (static_cast<float>(k) - 2.0f) * ppu * 0.3f, at.y - ppu * (0.3f + 1.8f * f)};
    float s = SnapR(ppu * 0.12f);
    c.PushAlpha(1.0f - f);
    // SnapR never gives less than 0.5, and that rounds up to 1, so the bars stay at least one
    // pixel thick.
    c.FillRect({std::round(p.x - s * 2), std::round(p.y - s * 0.5f), std::round(s * 4), std::round(s)}, color);
    c.FillRect({std::round(p.x - s * 0.5f), std::round(p.y - s * 2), std::round(s), std::round(s * 4)}, color);
    c.PopAlpha();
  }
}

}  // namespace

void DrawEffect(Canvas& canvas, const engine::ParticleEffect& effect, Vec2 at, float ppu, Vec2 forward) {
  if (!(ppu > 0.5f) || !Finite(at)) return;
  const auto* visual = dynamic_cast<const content::EffectVisual*>(&effect);
  content::EffectLook look = visual ? visual->kind : content::EffectLook::Sparks;
  float t = effect.time();
  float ph = effect.loop ? std::fmod(effect.normalizedTime(), 1.0f) : std::clamp(effect.normalizedTime(), 0.0f, 1.0f);
  // A NaN passes through std::clamp, and Lightning converts the phase to an int, which is
  // undefined for NaN.
  if (!std::isfinite(ph)) ph = 0;
  // StampWorld repeats this rule, including the cap of 20, to size the repaint area; the two must
  // agree.
  float size = std::isfinite(effect.size) && effect.size > 0 ? std::min(effect.size, 20.0f) : 1.0f;
  using content::EffectLook;
  switch (look) {
    case EffectLook::Dust:
      // Takes elapsed seconds instead of the phase, so the puffs keep their pace whatever the
      // effect's duration.
      Dust(canvas, at, ppu * size / 0.6f * 0.6f, t);
      break;
    case EffectLook::Cloud:
      Cloud(canvas, at, ppu, size, ph);
      break;
    case EffectLook::Slash:
      Slash(canvas, at, ppu, size, ph, forward, EffectColor(effect, kWhite));
      break;
    case EffectLook::Arrow:
      Arrow(canvas, at, ppu, ph, forward);
      break;
    case EffectLook::Meteor:
      Meteor(canvas, at, ppu, size, ph);
      break;
    case EffectLook::Lightning:
      Lightning(canvas, at, ppu, ph, EffectColor(effect, Hex(0x9FE8FF)));
      break;
    case EffectLook::Frost:
      Burst(canvas, at, ppu, size, ph, EffectColor(effect, Hex(0xA8E6FF)), 10);
      Rising(canvas, at, ppu, ph, Hex(0xE8FAFF));
      break;
    case EffectLook::Heal:
      Ring(canvas, at, ppu, size, ph, EffectColor(effect, kHealthPlayer));
      Rising(canvas, at, ppu, ph, kHealthPlayer);
      break;
    case EffectLook::Shield:
      // Pulses from elapsed time, one ring every two thirds of a second, independent of duration
      // and looping.
      Ring(canvas, at, ppu, size * 1.2f, std::fmod(t * 1.5f, 1.0f), EffectColor(effect, kGold));
      break;
    case EffectLook::Explosion:
      Explosion(canvas, at, ppu, size, ph, EffectColor(effect, kOrangeBottom));
      break;
    case EffectLook::Sparks:
    default:
      Burst(canvas, at, ppu, size, ph, EffectColor(effect, kGold), 8);
      break;
  }
}

}  // namespace app::scene
