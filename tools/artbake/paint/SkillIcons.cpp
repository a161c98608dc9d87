// Skill icons: a rounded tile in the skill's family colour with a glyph.
#include <cmath>

#include "tools/artbake/paint/ArtKit.h"
#include "tools/artbake/paint/SpriteDrawers.h"

namespace content::art {

using namespace palette;
using kit::Rad;

namespace {

// Paints the background every icon starts from. Its coordinates assume a 128 by 128 canvas at
// scale 1: the translucent shadow is the tile's own outline moved 4 units down, ending at y = 126.
// Call it before the glyph, since it would cover anything painted earlier.
void Tile(Painter& p, Rgba base) {
  p.Fill(RoundRect(4, 6, 120, 120, 28), Solid(Hex(0x1B1630, 90)));
  p.Fill(RoundRect(4, 2, 120, 120, 28), Solid(kInk));
  // The colour is inset by 5 units on each side (4 to 9, 124 to 119), which leaves the ink visible
  // as a border. The corner radius drops by the same 5, from 28 to 23, so the border keeps its
  // width round the corners.
  p.Fill(RoundRect(9, 7, 110, 110, 23), VGrad(7, 117, Lighten(base, 0.3f), Darken(base, 0.2f)));
  p.Fill(RoundRect(16, 12, 96, 26, 13), Solid(WithAlpha(kWhite, 60)));
}

// The glyph with an ink rim.
void Glyph(Painter& p, const Shape& s, const Paint& fill, float ink = 4.5f) {
  // Ink goes down first and reaches outwards, so the rim adds to the glyph's size instead of
  // eating into it. It also lies under the whole glyph, so a fill with transparency shows ink
  // through it.
  p.Fill(Grow(s, ink), Solid(kInk));
  p.Fill(s, fill);
}

void Meteor(Painter& p) {
  Tile(p, kSkillDamage);
  // The trail must be painted before the rock: its lower corners are about 15 and 17 units from
  // the rock's centre, inside the radius of 24, so the rock hides where it ends.
  Shape trail = Polygon({{100, 20}, {112, 32}, {64, 84}, {44, 64}});
  Glyph(p, trail, Linear({104, 24}, {54, 74}, Hex(0xFFF3A0, 0), Hex(0xFFB02E)), 0);
  p.Fill(Polygon({{96, 30}, {104, 38}, {66, 76}, {56, 66}}), Linear({100, 34}, {60, 70}, Hex(0xFFFFFF, 0), Hex(0xFFF3A0)));
  Shape rock = Circle({50, 80}, 24);
  Glyph(p, rock, Radial({44, 72}, 30, Hex(0xB87A52), Hex(0x6E3B24)));
  p.Fill(Circle({58, 88}, 6), Solid(Hex(0x54301E)));
  p.Fill(Circle({42, 72}, 4), Solid(Hex(0x54301E)));
  p.Fill(Arc({50, 80}, 24, 5, Rad(0), Rad(120)), Solid(Hex(0xFF8A3C)), BlendOp::Atop);
}

void Heal(Painter& p) {
  Tile(p, kSkillSupport);
  Shape cross = Union(RoundRect(50, 24, 28, 80, 8), RoundRect(24, 50, 80, 28, 8));
  Glyph(p, cross, VGrad(24, 104, Hex(0x9CFF8A), Hex(0x2FBF3A)));
  // Atop limits paint to pixels that are already covered, and the tile counts as covered. The
  // highlight stays inside the cross only through its coordinates: x 54 to 64 within the upright
  // bar's 50 to 78.
  p.Fill(RoundRect(54, 28, 10, 30, 5), Solid(WithAlpha(kWhite, 150)), BlendOp::Atop);
  p.Fill(kit::Twinkle({98, 28}, 12), Solid(kWhite));
  p.Fill(kit::Twinkle({30, 96}, 8), Solid(kWhite));
}

void ChainLightning(Painter& p) {
  Tile(p, kSkillDamage);
  Shape bolt = Polygon({{72, 14}, {36, 68}, {60, 68}, {48, 114}, {94, 52}, {68, 52}, {84, 14}});
  Glyph(p, bolt, VGrad(14, 114, Hex(0xFFFBD0), Hex(0xFFD21F)));
  p.Fill(Polygon({{74, 20}, {46, 62}, {54, 62}}), Solid(WithAlpha(kWhite, 180)), BlendOp::Atop);
  p.Fill(kit::Twinkle({28, 34}, 10), Solid(kWhite));
  p.Fill(kit::Twinkle({100, 94}, 10), Solid(kWhite));
}

// Builds a six-armed flake as one shape. Each arm is 44 units long with two side twigs leaving it
// 28 units out, at 45 degrees either way. Joining everything before painting gives a single ink
// rim round the outline, with no ink lines where arms meet.
void FrostBreath(Painter& p) {
  Tile(p, Hex(0x4FA8F7));
  Vec2 c{64, 64};
  Shape flake = Circle(c, 8);
  for (int i = 0; i < 6; ++i) {
    float a = Rad(60.0f * i);
    Vec2 d = AngleDir(a);
    flake = Union(flake, Capsule(c, c + d * 44, 5));
    Vec2 m = c + d * 28;
    flake = Union(flake, Capsule(m, m + AngleDir(a + Rad(45)) * 13, 4));
    flake = Union(flake, Capsule(m, m + AngleDir(a - Rad(45)) * 13, 4));
  }
  Glyph(p, flake, VGrad(16, 112, kWhite, Hex(0xB5E8FF)));
}

void Invulnerability(Painter& p) {
  Tile(p, kSkillSupport);
  Shape shield = Union(RoundRect(28, 20, 72, 50, 14), Polygon({{28, 52}, {100, 52}, {92, 84}, {64, 110}, {36, 84}}));
  // The glow has to come before the glyph, or it would tint the shield's face instead of only
  // showing round it.
  p.Glow(shield, 14, WithAlpha(Hex(0xFFF3A0), 200));
  Glyph(p, shield, VGrad(20, 110, kGoldLight, kGoldDark));
  Shape inner = Union(RoundRect(38, 30, 52, 38, 10), Polygon({{38, 56}, {90, 56}, {84, 80}, {64, 98}, {44, 80}}));
  p.Fill(inner, VGrad(30, 98, Hex(0x7FD3FF), Hex(0x2C7DE6)));
  p.Fill(Grow(Star({64, 62}, 18, 8, 5), 2), Solid(kWhite));
}

void Rpg(Painter& p) {
  Tile(p, kSkillDamage);
  // A fat rocket flying up-right with fins and a flame.
  Vec2 tail{40, 88}, tip{88, 40};
  float ang = Rad(45);
  Shape flame = Rotated(Polygon({{64, 90}, {76, 90}, {70, 122}}), {70, 64}, ang);
  flame = Translated(flame, {-24, 2});
  p.Fill(Grow(flame, 5), Solid(Hex(0xFFB02E)), BlendOp::Over, 3);
  p.Fill(flame, Solid(Hex(0xFFF3A0)));
  Shape fins = Union(Polygon({{30, 76}, {48, 72}, {40, 96}, {22, 100}}), Polygon({{52, 80}, {56, 98}, {32, 106}, {28, 98}}));
  fins = Union(fins, Polygon({{28, 74}, {52, 70}, {40, 50}, {22, 58}}));
  // Both ink rims are laid before either colour. Inking the body after the fins were coloured
  // would draw a dark band across them.
  p.Fill(Grow(fins, 4.5f), Solid(kInk));
  Shape body = Capsule(tail, tip, 15);
  p.Fill(Grow(body, 4.5f), Solid(kInk));
  p.Fill(fins, VGrad(50, 106, Hex(0xFF6B5C), Hex(0xC2202E)));
  // The gradient runs at right angles to the line from tail to tip, so the body is shaded across
  // its width like a cylinder.
  p.Fill(body, Linear({56, 56}, {72, 72}, kSteelLight, kSteelDark));
  // Intersecting with a circle centred just past the tip, at (94, 34), colours only the nose and
  // keeps the body's outline.
  p.Fill(Intersect(body, Circle(tip + Vec2{6, -6}, 22)), VGrad(22, 62, Hex(0xFF6B5C), Hex(0xD62839)), BlendOp::Atop);
  p.Fill(Capsule({52, 70}, {60, 62}, 15), Solid(WithAlpha(kInk, 40)), BlendOp::Atop);
  p.Fill(Capsule({48, 68}, {74, 42}, 3.2f), Solid(WithAlpha(kWhite, 190)), BlendOp::Atop);
  (void)ang;
}

void Armor(Painter& p) {
  Tile(p, kSkillPassive);
  Shape plate = Union(RoundRect(30, 28, 68, 76, 16), Union(Circle({30, 40}, 14), Circle({98, 40}, 14)));
  // The neckline is cut from the shape, not painted over it, so the ink rim follows the cut. The
  // ellipse reaches down to y = 36, 8 units below the plate's top edge.
  plate = Subtract(plate, Ellipse({64, 24}, 16, 12));
  Glyph(p, plate, VGrad(20, 104, kSteelLight, kSteelDark));
  p.Fill(Capsule({64, 40}, {64, 96}, 3), Solid(WithAlpha(kInk, 110)), BlendOp::Atop);
  p.Fill(Capsule({40, 70}, {88, 70}, 3), Solid(WithAlpha(kInk, 70)), BlendOp::Atop);
  p.Fill(Ellipse({44, 46}, 8, 12), Solid(WithAlpha(kWhite, 150)), BlendOp::Atop);
}

// Upward arrow around c. For s = 20 the head spans 20 to 3 units above c and the stem runs from 4
// above to 14 below, so the two overlap by 1 unit and join without a seam.
Shape UpArrow(Vec2 c, float s) {
  return Union(Polygon({{c.x, c.y - s}, {c.x + s * 0.8f, c.y - s * 0.15f}, {c.x - s * 0.8f, c.y - s * 0.15f}}),
               Rect(c.x - s * 0.32f, c.y - s * 0.2f, s * 0.64f, s * 0.9f));
}

// Marks a passive skill's icon with a green arrow. Call it last, because it is meant to overlap
// the glyph.
void Badge(Painter& p, Vec2 c) {
  Shape arrow = UpArrow(c, 20);
  p.Fill(Grow(arrow, 4.5f), Solid(kInk));
  p.Fill(arrow, VGrad(c.y - 20, c.y + 18, Hex(0x9CFF8A), Hex(0x2FBF3A)));
}

void Experience(Painter& p) {
  Tile(p, kSkillPassive);
  Vec2 c{56, 68};
  p.Fill(Circle(c, 30), Solid(WithAlpha(kOrb, 130)), BlendOp::Over, 10);
  // The gradient's centre is up and to the left of the orb's centre, which makes the ball look lit
  // from that side.
  Glyph(p, Circle(c, 28), Radial({48, 58}, 36, kOrbLight, kOrbDeep));
  p.Fill(Ellipse({46, 56}, 9, 6), Solid(WithAlpha(kWhite, 210)));
  Badge(p, {94, 86});
}

void HpBoost(Painter& p) {
  Tile(p, kSkillPassive);
  Shape heart = Union(Union(Circle({44, 54}, 20), Circle({76, 54}, 20)), Polygon({{26, 64}, {94, 64}, {60, 102}}));
  Glyph(p, heart, VGrad(34, 102, Hex(0xFF8A9A), Hex(0xE0263C)));
  p.Fill(Ellipse({40, 48}, 8, 6), Solid(WithAlpha(kWhite, 200)));
  Badge(p, {96, 88});
}

void Attack(Painter& p) {
  Tile(p, kSkillPassive);
  Shape blade = Polygon({{92, 18}, {100, 26}, {52, 80}, {40, 68}});
  Shape guard = Capsule({32, 64}, {56, 88}, 6);
  Shape grip = Capsule({40, 80}, {26, 94}, 6);
  // Blade, guard and grip share one rim, so no ink shows between them. The pommel painted later
  // needs no rim of its own: it reaches 8.8 units from the grip's end, within the 10.5 that the
  // ink covers there.
  p.Fill(Grow(Union(Union(blade, guard), grip), 4.5f), Solid(kInk));
  p.Fill(blade, Linear({60, 40}, {80, 60}, kSteelLight, kSteelDark));
  p.Fill(guard, VGrad(60, 92, kGoldLight, kGoldDark));
  p.Fill(grip, Solid(kLeather));
  p.Fill(Circle({24, 96}, 6), Solid(kGold));
  Badge(p, {94, 88});
}

void Cooldown(Painter& p) {
  Tile(p, kSkillPassive);
  Vec2 c{60, 64};
  Glyph(p, Circle(c, 38), VGrad(26, 102, kWhite, Hex(0xD5DCEA)));
  // Angle 0 points up and grows clockwise, so the slice runs from twelve o'clock to four o'clock.
  // Its radius of 30 leaves an 8-unit band of the white face visible.
  p.Fill(Pie(c, 30, 0, Rad(120)), Solid(Hex(0x7FD3FF)));
  p.Fill(Capsule(c, c + Vec2{0, -26}, 4), Solid(kInk));
  p.Fill(Capsule(c, c + Vec2{18, 8}, 4), Solid(kInk));
  p.Fill(Circle(c, 5), Solid(kInk));
  Shape arrowHead = Polygon({{96, 26}, {108, 52}, {84, 48}});
  p.Fill(Grow(arrowHead, 3), Solid(kInk));
  p.Fill(arrowHead, Solid(Hex(0x9CFF8A)));
}

void Gold(Painter& p) {
  Tile(p, kSkillPassive);
  for (int i = 3; i >= 0; --i) {
    float y = 92 - i * 13.0f;
    Shape coin = Ellipse({56, y}, 30, 11);
    p.Fill(Grow(coin, 4), Solid(kInk));
    // A darker copy 4 units lower shows below the coin's face as its thickness.
    p.Fill(Translated(coin, {0, 4}), Solid(kGoldDeep));
    p.Fill(coin, VGrad(y - 11, y + 11, kGoldLight, kGold));
  }
  // Sits on the coin drawn for i = 3, whose centre is y = 92 - 3 * 13 = 53. Keep the two in step
  // when changing the spacing.
  Shape top = Ellipse({56, 53}, 18, 6);
  p.Fill(top, Solid(WithAlpha(kGoldDark, 130)));
  Badge(p, {96, 88});
}

// Ties each sprite name to its drawer. The drawers hard-code positions for a 128 by 128 canvas, so
// changing a size here does not rescale the artwork.
constexpr SpriteEntry kIcons[] = {
    {"skill_meteor", 128, 128, {}, {64, 64}, Meteor},
    {"skill_heal", 128, 128, {}, {64, 64}, Heal},
    {"skill_chainlighting", 128, 128, {}, {64, 64}, ChainLightning},
    {"skill_frostbreath", 128, 128, {}, {64, 64}, FrostBreath},
    {"skill_invulnerability", 128, 128, {}, {64, 64}, Invulnerability},
    {"skill_rpg", 128, 128, {}, {64, 64}, Rpg},
    {"skill_armor", 128, 128, {}, {64, 64}, Armor},
    {"skill_experience", 128, 128, {}, {64, 64}, Experience},
    {"skill_hpboost", 128, 128, {}, {64, 64}, HpBoost},
    {"skill_attack", 128, 128, {}, {64, 64}, Attack},
    {"skill_cooldown", 128, 128, {}, {64, 64}, Cooldown},
    {"skill_gold", 128, 128, {}, {64, 64}, Gold},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run and the caller
// owns nothing.
std::span<const SpriteEntry> SkillIconEntries() { return kIcons; }

}  // namespace content::art
