// Collection cards: a framed portrait of the unit kind, the card back, and the small
// flying card shown when a new card is won.
#include "tools/artbake/paint/ArtKit.h"
#include "tools/artbake/paint/SpriteDrawers.h"
#include "tools/artbake/paint/UnitArt.h"

namespace content::art {

using namespace palette;
using kit::Rad;

namespace {

// Paints a unit into the card's design space: feet at (cx, feetY), about `height` tall.
void CardUnit(Painter& p, UnitKind kind, int level, float cx, float feetY, float height) {
  // The painter maps a design point to pixels as point * scale + offset. The current mapping is
  // saved here because the unit's own mapping is nested inside it and then undone.
  float kx = p.ScaleX(), ky = p.Scale();
  Vec2 off = p.Offset();
  float s = height / kUnitHeight;
  // Solved so that kUnitFeet * s + (ox, oy) lands on (cx, feetY): changing the height scales the
  // unit about its feet and leaves them on the ground.
  float ox = cx - kUnitFeet.x * s, oy = feetY - kUnitFeet.y * s;
  // Unit space goes through card space to pixels: the scales multiply, and the card-space origin
  // (ox, oy) is itself scaled by the card's mapping before the old offset is added.
  p.SetTransform(kx * s, ky * s, {off.x + kx * ox, off.y + ky * oy});
  PaintUnit(p, UnitLook{kind, UnitSide::Player, level, UnitPose::Idle, 0.25f});
  // Without this, everything the caller paints next would land in unit space.
  p.SetTransform(kx, ky, off);
}

// Each ray fills half of its step, so rays and gaps are equally wide: 14 rays give a step of about
// 25.7 degrees and a wedge of about 12.9. Atop tints what is already painted and leaves
// transparent pixels alone.
void Sunburst(Painter& p, Vec2 c, float r, int rays, Rgba col) {
  for (int i = 0; i < rays; ++i) {
    float a = Rad(360.0f / rays * i);
    p.Fill(Pie(c, r, a, Rad(360.0f / rays * 0.5f)), Solid(col), BlendOp::Atop);
  }
}

// Layers go from back to front, and the Atop fills depend on what lies under them, so the order
// matters. Coordinates assume a 192 x 256 design space.
void CardFace(Painter& p, UnitKind kind, int level, Rgba light, Rgba dark) {
  kit::SoftShadow(p, RoundRect(4, 8, 184, 246, 22), {0, 0}, 5, 80);
  // Ink spans 2..190 across and the face 7..185, which leaves a 5-unit rim; the corner radius
  // drops from 24 to 20 to follow it.
  p.Fill(RoundRect(2, 2, 188, 252, 24), Solid(kInk));
  p.Fill(RoundRect(7, 7, 178, 242, 20), VGrad(7, 249, light, dark));
  Shape window = RoundRect(18, 18, 156, 172, 14);
  p.Fill(Grow(window, 3), Solid(WithAlpha(kInk, 200)));
  p.Fill(window, Radial({96, 90}, 130, Lighten(light, 0.55f), light));
  Sunburst(p, {96, 110}, 160, 14, WithAlpha(kWhite, 60));
  // The contact shadow is centred at y 176, just under the feet at 174, and must come before the
  // unit so that the feet cover it.
  p.Fill(Ellipse({96, 176}, 56, 10), Solid(WithAlpha(kInk, 50)), BlendOp::Atop);
  CardUnit(p, kind, level, 96, 174, 128);
  // Repeats the window's edge after the rays and the unit, so the frame line stays on top of both.
  p.Fill(Outline(window, 3), Solid(WithAlpha(kInk, 200)));
  // Ribbon for the renderer's name and level text.
  p.Fill(RoundRect(12, 198, 168, 46, 14), Solid(kInk));
  p.Fill(RoundRect(16, 202, 160, 38, 11), VGrad(202, 240, Hex(0x4A4478), Hex(0x2E2A55)));
  p.Fill(RoundRect(22, 205, 148, 10, 5), Solid(WithAlpha(kWhite, 40)));
  for (Vec2 c : {Vec2{22, 22}, Vec2{170, 22}}) p.Fill(kit::Twinkle(c, 9), Solid(WithAlpha(kWhite, 230)));
}

void CardFighter(Painter& p) { CardFace(p, UnitKind::Fighter, 4, Hex(0x6CB4FF), Hex(0x2C63D6)); }
void CardArcher(Painter& p) { CardFace(p, UnitKind::Archer, 4, Hex(0x7EE07A), Hex(0x2E9E48)); }

// Each level's card shows the unit as it looks at that level.
template <int kLevel>
void CardFighterAt(Painter& p) {
  // The level is a template argument so that each instance is a plain function taking only a
  // Painter, as the table below needs.
  CardFace(p, UnitKind::Fighter, kLevel, Hex(0x6CB4FF), Hex(0x2C63D6));
}
template <int kLevel>
void CardArcherAt(Painter& p) {
  CardFace(p, UnitKind::Archer, kLevel, Hex(0x7EE07A), Hex(0x2E9E48));
}

void CardBack(Painter& p) {
  p.Fill(RoundRect(2, 2, 188, 252, 24), Solid(kInk));
  p.Fill(RoundRect(7, 7, 178, 242, 20), VGrad(7, 249, Hex(0x5B4FD0), Hex(0x2B2170)));
  Shape inner = RoundRect(18, 18, 156, 220, 14);
  p.Fill(Outline(inner, 4), Solid(WithAlpha(kGold, 200)));
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 6; ++i) {
      // Odd rows shift by 13.5, half the 27-unit column step, to stagger the diamonds. The last
      // one in an odd row is centred at x 178.5, beyond the shrunken inner panel's right edge at
      // 168, so the Intersect removes it.
      Vec2 c{30.0f + i * 27.0f + (j % 2) * 13.5f, 32.0f + j * 24.0f};
      p.Fill(Intersect(Polygon({{c.x, c.y - 8}, {c.x + 7, c.y}, {c.x, c.y + 8}, {c.x - 7, c.y}}), Grow(inner, -6)),
             Solid(WithAlpha(kWhite, 28)));
    }
  }
  Vec2 c{96, 128};
  p.Fill(Circle(c, 46), Solid(kInk));
  // Gradient ends match each disc's top and bottom: 128 - 42 = 86 and 128 + 42 = 170 here, 96 and
  // 160 for the 32-unit disc.
  p.Fill(Circle(c, 42), VGrad(86, 170, kGoldLight, kGoldDark));
  p.Fill(Circle(c, 32), VGrad(96, 160, Hex(0x5B4FD0), Hex(0x3A2F9A)));
  p.Fill(Grow(Star(c, 22, 10, 5), 2), VGrad(106, 150, kGoldLight, kGold));
  p.Fill(RoundRect(14, 12, 164, 18, 9), Solid(WithAlpha(kWhite, 40)), BlendOp::Atop);
}

void FlyingCard(Painter& p) {
  p.Fill(RoundRect(10, 10, 76, 108, 14), Solid(WithAlpha(Hex(0xFFF3A0), 200)), BlendOp::Over, 9);
  float kx = p.ScaleX(), ky = p.Scale();
  Vec2 off = p.Offset();
  // Shrinks the 192-wide card back to 72 units, a factor of 0.375, so its 256 height becomes 96.
  // Placed at (12, 16), it is centred in the 96 x 128 image.
  float s = 72.0f / 192.0f;
  p.SetTransform(kx * s, ky * s, {off.x + kx * 12, off.y + ky * 16});
  CardBack(p);
  // The twinkles are given in the flying card's own space, so the outer mapping must be back
  // first.
  p.SetTransform(kx, ky, off);
  p.Fill(kit::Twinkle({82, 18}, 12), Solid(kWhite));
  p.Fill(kit::Twinkle({12, 104}, 9), Solid(kWhite));
}

// The last pair of numbers is the centre of the image, such as {96, 128} for 192 x 256. The
// entries without a level number paint level 4, the same picture as the _4 entries.
constexpr SpriteEntry kCards[] = {
    {"card_fighter", 192, 256, {}, {96, 128}, CardFighter},
    {"card_archer", 192, 256, {}, {96, 128}, CardArcher},
    {"card_back", 192, 256, {}, {96, 128}, CardBack},
    {"flying_card", 96, 128, {}, {48, 64}, FlyingCard},
    {"card_fighter_1", 192, 256, {}, {96, 128}, CardFighterAt<1>},
    {"card_fighter_2", 192, 256, {}, {96, 128}, CardFighterAt<2>},
    {"card_fighter_3", 192, 256, {}, {96, 128}, CardFighterAt<3>},
    {"card_fighter_4", 192, 256, {}, {96, 128}, CardFighterAt<4>},
    {"card_fighter_5", 192, 256, {}, {96, 128}, CardFighterAt<5>},
    {"card_fighter_6", 192, 256, {}, {96, 128}, CardFighterAt<6>},
    {"card_fighter_7", 192, 256, {}, {96, 128}, CardFighterAt<7>},
    {"card_fighter_8", 192, 256, {}, {96, 128}, CardFighterAt<8>},
    {"card_fighter_9", 192, 256, {}, {96, 128}, CardFighterAt<9>},
    {"card_fighter_10", 192, 256, {}, {96, 128}, CardFighterAt<10>},
    {"card_archer_1", 192, 256, {}, {96, 128}, CardArcherAt<1>},
    {"card_archer_2", 192, 256, {}, {96, 128}, CardArcherAt<2>},
    {"card_archer_3", 192, 256, {}, {96, 128}, CardArcherAt<3>},
    {"card_archer_4", 192, 256, {}, {96, 128}, CardArcherAt<4>},
    {"card_archer_5", 192, 256, {}, {96, 128}, CardArcherAt<5>},
    {"card_archer_6", 192, 256, {}, {96, 128}, CardArcherAt<6>},
    {"card_archer_7", 192, 256, {}, {96, 128}, CardArcherAt<7>},
    {"card_archer_8", 192, 256, {}, {96, 128}, CardArcherAt<8>},
    {"card_archer_9", 192, 256, {}, {96, 128}, CardArcherAt<9>},
    {"card_archer_10", 192, 256, {}, {96, 128}, CardArcherAt<10>},
};

}  // namespace

std::span<const SpriteEntry> CardEntries() { return kCards; }

}  // namespace content::art
