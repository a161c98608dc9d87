// Room decorations, one small set per theme; each stands on the bottom centre of its image.
#include "tools/artbake/paint/ArtKit.h"
#include "tools/artbake/paint/SpriteDrawers.h"

namespace content::art {

using namespace palette;
using kit::Rad;

namespace {

// Soft contact shadow, flattened to 0.22 of its width. Callers paint it first so that the object
// covers its upper part, and centre it on the same point that the object's table entry gives.
void Ground(Painter& p, float cx, float y, float rx) {
  p.Fill(Ellipse({cx, y}, rx, rx * 0.22f), Solid(WithAlpha(kInk, 80)), BlendOp::Over, 3);
}

void Crate(Painter& p) {
  Ground(p, 64, 118, 58);
  // The three faces share corners, such as (92, 36), so they meet without gaps; moving one corner
  // means moving it in each face that uses it.
  Shape top = Polygon({{14, 36}, {40, 14}, {118, 14}, {92, 36}});
  Shape side = Polygon({{92, 36}, {118, 14}, {118, 94}, {92, 116}});
  Shape front = Rect(14, 36, 78, 80);
  Shape all = Union(Union(top, side), front);
  // The faces are joined before growing, so a single ink silhouette lies behind them and shows as
  // a 4-unit rim once they are painted over it.
  p.Fill(Grow(all, 4), Solid(kInk));
  p.Fill(front, VGrad(36, 116, kWoodLight, kWood));
  p.Fill(side, Solid(kWoodDark));
  p.Fill(top, Solid(Hex(0xF0B878)));
  // The outline is centred on the rectangle's edge, so this 7-unit frame reaches 3.5 units to
  // either side of it.
  p.Fill(Outline(Rect(22, 44, 62, 64), 7), Solid(Hex(0x8E5028)), BlendOp::Atop);
  p.Fill(Capsule({24, 46}, {82, 106}, 4), Solid(Hex(0x8E5028)), BlendOp::Atop);
  // The face edges are inked last because the planks and the brace would otherwise cover part of
  // them.
  p.Fill(Outline(front, 3), Solid(kInk));
  p.Fill(Outline(side, 3), Solid(kInk));
}

void Barrel(Painter& p) {
  Ground(p, 48, 120, 42);
  Shape body = RoundRect(10, 16, 76, 104, 14);
  p.Fill(Grow(body, 4), Solid(kInk));
  // Both gradient points have y 0, so the colour changes only across the barrel, light on the left
  // to dark on the right, which makes it look round.
  p.Fill(body, Linear({10, 0}, {86, 0}, Hex(0xFFD54A), Hex(0xD99A12)));
  for (float y : {34.0f, 94.0f}) p.Fill(Rect(10, y, 76, 8), Solid(WithAlpha(kInk, 160)), BlendOp::Atop);
  // The lid spans y 12..28 while the body starts at 16, so its upper curve rises over the ink rim.
  p.Fill(Ellipse({48, 20}, 34, 8), Solid(Hex(0xB57F0E)));
  p.Fill(Circle({48, 64}, 13), Solid(kInk));
  p.Fill(Polygon({{48, 54}, {56, 70}, {40, 70}}), Solid(Hex(0xFFD54A)));
  p.Fill(RoundRect(20, 20, 10, 96, 5), Solid(WithAlpha(kWhite, 80)), BlendOp::Atop);
}

void Cone(Painter& p) {
  Ground(p, 40, 104, 34);
  Shape cone = Polygon({{34, 10}, {46, 10}, {64, 92}, {16, 92}});
  Shape base = RoundRect(6, 88, 68, 14, 5);
  p.Fill(Grow(Union(cone, base), 4), Solid(kInk));
  p.Fill(cone, Linear({16, 0}, {64, 0}, Hex(0xFF9A3C), Hex(0xE85D12)));
  // The stripes are as wide as the image; Atop trims them to what is already painted, so they need
  // not follow the cone's slanted sides.
  for (float y : {36.0f, 62.0f}) p.Fill(Rect(0, y, 80, 11), Solid(kWhite), BlendOp::Atop);
  p.Fill(base, Solid(Hex(0xC24A10)));
}

void Machine(Painter& p) {
  Ground(p, 80, 150, 74);
  Shape body = RoundRect(12, 40, 136, 110, 12);
  Shape chimney = Rect(110, 8, 22, 40);
  p.Fill(Grow(Union(body, chimney), 4), Solid(kInk));
  // The chimney reaches down to y 48 but the body starts at 40; painting the body second hides the
  // overlap and leaves no seam.
  p.Fill(chimney, Solid(kSteelDark));
  p.Fill(body, VGrad(40, 150, Hex(0x6F86B0), Hex(0x43557A)));
  p.Fill(RoundRect(24, 54, 60, 40, 6), Solid(Hex(0x25304A)));
  p.Fill(RoundRect(30, 60, 48, 28, 4), Linear({30, 60}, {78, 88}, Hex(0x7CFFB0), Hex(0x2FBF7A)));
  for (int i = 0; i < 3; ++i) {
    Rgba c = i == 0 ? Hex(0xFF4B4B) : (i == 1 ? Hex(0xFFD23F) : Hex(0x5BE04A));
    p.Fill(Circle({102.0f + i * 14.0f, 62}, 5), Solid(c));
  }
  Vec2 g{110, 112};
  Shape gear = Circle(g, 20);
  // Each tooth is built at the top of the gear and turned about its centre in 45-degree steps. It
  // spans radii 16 to 28, so it sinks 4 units into the 20-unit disc and stays joined to it.
  for (int i = 0; i < 8; ++i) gear = Union(gear, Rotated(RoundRect(g.x - 5, g.y - 28, 10, 12, 2), g, Rad(45.0f * i)));
  gear = Subtract(gear, Circle(g, 7));
  // Growing a shape with a hole also narrows the hole, here from radius 7 to 4, so the ink lines
  // the axle hole as well as the teeth.
  p.Fill(Grow(gear, 3), Solid(kInk));
  p.Fill(gear, Solid(kFactoryTrim));
  for (int i = 0; i < 5; ++i)
    p.Fill(Polygon({{20.0f + i * 14, 150}, {28.0f + i * 14, 150}, {40.0f + i * 14, 132}, {32.0f + i * 14, 132}}), Solid(kInk),
           BlendOp::Atop);
  // The translucent trim goes over the slanted ink bars, so it tints the bars and the body alike;
  // painted before them, it would leave the bars pure ink.
  p.Fill(Rect(12, 132, 76, 18), Solid(WithAlpha(kFactoryTrim, 140)), BlendOp::Atop);
}

void Tires(Painter& p) {
  Ground(p, 64, 90, 60);
  // Stacks from the bottom up, at y 76, 56 and 36. A tire is 32 units tall but the step is 20, so
  // each one overlaps the one below and has to be painted after it.
  for (int i = 0; i < 3; ++i) {
    float y = 76 - i * 20.0f;
    Shape t = Subtract(Ellipse({64, y}, 52, 16), Ellipse({64, y - 2}, 22, 6));
    p.Fill(Grow(t, 3), Solid(Hex(0x15121F)));
    p.Fill(t, VGrad(y - 16, y + 16, Hex(0x5A5566), Hex(0x2A2633)));
  }
}

void Scrap(Painter& p) {
  Ground(p, 80, 104, 74);
  Shape pile = Polygon({{10, 104}, {40, 50}, {70, 62}, {98, 28}, {132, 58}, {152, 104}});
  p.Fill(Grow(pile, 4), Solid(kInk));
  p.Fill(pile, VGrad(28, 104, Hex(0xA7A9B4), Hex(0x6B6D7C)));
  // Atop keeps the rust and metal patches within what is already painted, so their corners need
  // not match the pile's outline.
  p.Fill(Polygon({{40, 60}, {70, 66}, {60, 90}, {30, 84}}), Solid(Hex(0xB06A3A)), BlendOp::Atop);
  p.Fill(Polygon({{96, 40}, {124, 62}, {104, 80}}), Solid(Hex(0x8E98A8)), BlendOp::Atop);
  Shape wheel = Subtract(Circle({112, 84}, 18), Circle({112, 84}, 7));
  p.Fill(Grow(wheel, 3), Solid(kInk));
  p.Fill(wheel, Solid(Hex(0x3A3645)));
  p.Fill(Capsule({30, 70}, {84, 40}, 4), Solid(Hex(0xC9795A)));
}

void Tree(Painter& p) {
  Ground(p, 80, 192, 56);
  Shape trunk = Polygon({{70, 120}, {90, 120}, {96, 192}, {64, 192}});
  // The circles together reach from y 16 to y 144, the range that the crown's gradient uses;
  // moving a circle calls for new gradient ends.
  Shape crown = Union(Union(Circle({80, 60}, 44), Circle({48, 96}, 36)), Union(Circle({112, 96}, 36), Circle({80, 110}, 34)));
  // Trunk and crown share one silhouette, so no ink line separates them; the crown is painted
  // after the trunk and hides its top, which starts at y 120.
  p.Fill(Grow(Union(trunk, crown), 4), Solid(kInk));
  p.Fill(trunk, Linear({64, 0}, {96, 0}, kWoodLight, kWoodDark));
  p.Fill(crown, VGrad(16, 144, Hex(0x8EE26A), Hex(0x3C9A3E)));
  p.Fill(Circle({62, 50}, 16), Solid(WithAlpha(kWhite, 60)), BlendOp::Atop);
  for (Vec2 c : {Vec2{56, 80}, Vec2{100, 70}, Vec2{84, 112}, Vec2{40, 110}}) p.Fill(Circle(c, 5), Solid(Hex(0xFF5C6C)));
}

void Bush(Painter& p) {
  Ground(p, 64, 82, 58);
  // The rounded rectangle fills the space under the three circles and gives the bush a flat base
  // at y 82.
  Shape bush = Union(Union(Circle({36, 56}, 26), Circle({66, 40}, 32)),
                     Union(Circle({96, 56}, 26), RoundRect(14, 50, 100, 32, 14)));
  p.Fill(Grow(bush, 4), Solid(kInk));
  p.Fill(bush, VGrad(8, 82, Hex(0x8EE26A), Hex(0x3C9A3E)));
  for (Vec2 c : {Vec2{40, 50}, Vec2{72, 32}, Vec2{96, 58}, Vec2{60, 64}}) {
    p.Fill(Circle(c, 6), Solid(kWhite));
    p.Fill(Circle(c, 2.5f), Solid(kGold));
  }
}

void Flowers(Painter& p) {
  Ground(p, 48, 58, 42);
  Rgba cols[] = {Hex(0xFF5C6C), Hex(0xFFD23F), Hex(0xB07CFF), Hex(0xFF7BC5)};
  Vec2 at[] = {{20, 36}, {44, 24}, {70, 34}, {56, 46}};
  // Stems get a loop of their own before the heads, so that no stem runs across a neighbouring
  // flower. The colours and positions are parallel arrays of four.
  for (int i = 0; i < 4; ++i) {
    p.Fill(Capsule(at[i], {at[i].x, 58}, 2), Solid(Hex(0x3C9A3E)));
  }
  for (int i = 0; i < 4; ++i) {
    Shape petals = Circle(at[i], 3);
    // Five petals 72 degrees apart, the first pointing up. Their centres lie 7 units out with
    // radius 5, so a flower reaches 12 units from its middle before the ink is added.
    for (int k = 0; k < 5; ++k) petals = Union(petals, Circle(at[i] + AngleDir(Rad(72.0f * k)) * 7, 5));
    p.Fill(Grow(petals, 2.5f), Solid(kInk));
    p.Fill(petals, Solid(cols[i]));
    p.Fill(Circle(at[i], 3.5f), Solid(kGoldLight));
  }
}

void Bench(Painter& p) {
  Ground(p, 80, 92, 72);
  Shape legs = Union(Union(Rect(22, 56, 10, 36), Rect(128, 56, 10, 36)), Rect(16, 54, 128, 8));
  Shape back = Union(RoundRect(14, 10, 132, 14, 5), RoundRect(14, 30, 132, 14, 5));
  Shape seat = RoundRect(8, 48, 144, 14, 5);
  // Growing by 4 from both sides also closes the 6-unit gap between the two back slats, so ink
  // shows there instead of the background.
  p.Fill(Grow(Union(Union(legs, back), seat), 4), Solid(kInk));
  p.Fill(legs, Solid(Hex(0x3A3A4A)));
  p.Fill(back, VGrad(10, 44, kWoodLight, kWood));
  // The seat is painted after the legs and covers their tops and the crossbar behind it.
  p.Fill(seat, VGrad(48, 62, kWoodLight, kWood));
}

// --- the first room's tank diorama and the factory's cog (upright props on the floor) ------

// A tank seen from behind (the player's, driving away) or from the front (the enemy's,
// coming on): tracks each side, the hull, the turret and its gun.
void Tank(Painter& p, Rgba body, bool fromBehind) {
  Ground(p, 80, 104, 72);
  Rgba light = Lighten(body, 0.3f), dark = Darken(body, 0.3f);
  // The tracks mirror each other about x 80, the middle of the image: 6..40 on the left, 120..154
  // on the right.
  Shape trackL = RoundRect(6, 50, 34, 54, 12), trackR = RoundRect(120, 50, 34, 54, 12);
  Shape hull = Polygon({{30, 46}, {130, 46}, {138, 92}, {22, 92}});
  Shape turret = RoundRect(48, 22, 64, 36, 16);
  // From behind, the gun rises above the turret; from the front it is a short, wide block low on
  // the turret, as if foreshortened.
  Shape gun = fromBehind ? RoundRect(72, 2, 16, 30, 5) : RoundRect(68, 40, 24, 26, 8);
  Shape all = Union(Union(trackL, trackR), Union(Union(hull, turret), gun));
  p.Fill(Grow(all, 4), Solid(kInk));
  for (const Shape& t : {trackL, trackR}) {
    p.Fill(t, VGrad(50, 104, Hex(0x4A4656), Hex(0x24212E)));
  }
  // Tread bars are centred on the tracks at x 23 and 137. They come before the hull, which
  // overlaps the inner part of both tracks.
  for (float x : {23.0f, 137.0f})
    for (float y : {62.0f, 78.0f, 94.0f}) p.Fill(Rect(x - 15, y, 30, 3), Solid(WithAlpha(kInk, 200)), BlendOp::Atop);
  p.Fill(hull, VGrad(46, 92, light, dark));
  p.Fill(Rect(22, 84, 116, 8), Solid(WithAlpha(kInk, 90)), BlendOp::Atop);
  if (fromBehind) {
    // The engine deck: grille and two exhausts.
    for (int i = 0; i < 4; ++i) p.Fill(RoundRect(50.0f + i * 16, 66, 10, 18, 3), Solid(WithAlpha(kInk, 150)));
    p.Fill(Circle({40, 76}, 6), Solid(Hex(0x3A3645)));
    p.Fill(Circle({120, 76}, 6), Solid(Hex(0x3A3645)));
  } else {
    p.Fill(Circle({40, 70}, 6), Solid(kGoldLight));
    p.Fill(Circle({120, 70}, 6), Solid(kGoldLight));
  }
  p.Fill(turret, VGrad(22, 58, light, body));
  p.Fill(Ellipse({68, 30}, 12, 5), Solid(WithAlpha(kWhite, 120)));
  p.Fill(Circle({96, 36}, 5), Solid(dark));
  if (fromBehind) {
    // The gradient runs across the barrel, from x 72 to 88, so that it looks like an upright
    // cylinder.
    p.Fill(gun, Linear({72, 0}, {88, 0}, light, dark));
  } else {
    // The muzzle points at the viewer.
    p.Fill(gun, VGrad(40, 66, light, dark));
    p.Fill(Circle({80, 54}, 7), Solid(Hex(0x15121F)));
  }
}

void PlayerTank(Painter& p) { Tank(p, Hex(0x5FA84A), true); }
void EnemyTank(Painter& p) { Tank(p, Hex(0xC0433A), false); }

// The enemy's stone keep, its red flag flying.
void Castle(Painter& p) {
  Ground(p, 64, 152, 60);
  Shape keep = Rect(14, 52, 100, 100);
  Shape merlons = Rect(8, 34, 112, 22);
  // Four notches, 12 wide and 24 apart, leave five merlons. The middle one spans x 58..70 and
  // carries the flagpole at 62..67.
  for (int i = 0; i < 4; ++i) merlons = Subtract(merlons, Rect(22.0f + i * 24, 34, 12, 11));
  Shape pole = Rect(62, 4, 5, 32);
  Shape flag = Polygon({{66, 4}, {100, 12}, {66, 22}});
  p.Fill(Grow(Union(Union(keep, merlons), Union(pole, flag)), 4), Solid(kInk));
  p.Fill(keep, VGrad(52, 152, Hex(0xB9B2C4), Hex(0x7D758C)));
  p.Fill(merlons, VGrad(34, 56, Hex(0xD3CDDD), Hex(0x9A93A8)));
  // Stone courses.
  for (int row = 0; row < 6; ++row) {
    float y = 64.0f + row * 15.0f;
    p.Fill(Rect(14, y, 100, 2.5f), Solid(WithAlpha(kInk, 90)), BlendOp::Atop);
    for (int col = 0; col < 4; ++col) {
      // Odd courses shift their joints by 13, half the 26-unit spacing, so that joints do not line
      // up from one course to the next.
      float x = 24.0f + col * 26.0f + (row % 2) * 13.0f;
      p.Fill(Rect(x, y - 12.5f, 2.5f, 12.5f), Solid(WithAlpha(kInk, 70)), BlendOp::Atop);
    }
  }
  // A rectangle with a circle of half its width on top makes the arch. Its crown is at 116 - 16 =
  // 100, where the door's gradient and centre line start.
  Shape door = Union(Rect(48, 116, 32, 36), Circle({64, 116}, 16));
  p.Fill(Grow(door, 3), Solid(kInk));
  p.Fill(door, VGrad(100, 152, kWood, kWoodDark));
  p.Fill(Rect(63, 100, 2.5f, 52), Solid(WithAlpha(kInk, 140)), BlendOp::Atop);
  p.Fill(RoundRect(40, 70, 12, 20, 6), Solid(Hex(0x25304A)));
  p.Fill(RoundRect(76, 70, 12, 20, 6), Solid(Hex(0x25304A)));
  p.Fill(pole, Solid(kSteelDark));
  // The flag begins at x 66, one unit inside the pole's right edge at 67, so no gap opens between
  // them.
  p.Fill(flag, VGrad(4, 22, kEnemyLight, kEnemy));
}

// The factory wall's cog, in the factory's trim yellow.
void Cog(Painter& p) {
  Vec2 c{48, 48};
  Shape cog = Circle(c, 30);
  // Ten teeth, 36 degrees apart, reach radius 44. With the 4 units of ink that makes about 48,
  // half of the 96-unit image, so longer teeth would be cut off at the border.
  for (int i = 0; i < 10; ++i) cog = Union(cog, Rotated(RoundRect(41, 4, 14, 18, 3), c, Rad(36.0f * i)));
  cog = Subtract(cog, Circle(c, 11));
  p.Fill(Grow(cog, 4), Solid(kInk));
  p.Fill(cog, VGrad(4, 92, kGoldLight, kGoldDark));
  p.Fill(Ring(c, 20, 4), Solid(WithAlpha(kGoldDeep, 150)), BlendOp::Atop);
  // Ink narrows the axle hole from radius 11 to 7, and this 8-unit hub then covers it completely.
  p.Fill(Circle(c, 8), Solid(kSteelDark));
  p.Fill(Circle(c, 4), Solid(kSteelLight));
  // Angles run clockwise from straight up, so a start of -70 and a sweep of 60 put the glint at
  // the upper left.
  p.Fill(Arc(c, 26, 4, Rad(-70), Rad(60)), Solid(WithAlpha(kWhite, 160)), BlendOp::Atop);
}

// The last pair of numbers is the point where the object meets the floor, the same one its drawer
// passes to Ground. The cog has no ground shadow and uses its centre.
constexpr SpriteEntry kDecorations[] = {
    {"deco_crate", 128, 128, {}, {64, 118}, Crate},
    {"deco_barrel", 96, 128, {}, {48, 120}, Barrel},
    {"deco_cone", 80, 112, {}, {40, 104}, Cone},
    {"deco_machine", 160, 160, {}, {80, 150}, Machine},
    {"deco_tires", 128, 96, {}, {64, 90}, Tires},
    {"deco_scrap", 160, 112, {}, {80, 104}, Scrap},
    {"deco_tree", 160, 200, {}, {80, 192}, Tree},
    {"deco_bush", 128, 88, {}, {64, 82}, Bush},
    {"deco_flowers", 96, 64, {}, {48, 58}, Flowers},
    {"deco_bench", 160, 96, {}, {80, 92}, Bench},
    {"prop_tank_player", 160, 112, {}, {80, 104}, PlayerTank},
    {"prop_tank_enemy", 160, 112, {}, {80, 104}, EnemyTank},
    {"prop_castle", 128, 160, {}, {64, 152}, Castle},
    {"prop_cog", 96, 96, {}, {48, 48}, Cog},
};

}  // namespace

// The span only views the constant table, which lasts as long as the program, so callers have
// nothing to free.
std::span<const SpriteEntry> DecorationEntries() { return kDecorations; }

}  // namespace content::art
