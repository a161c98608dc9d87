/*
 * Paints named pictures in code and returns them as images at a requested size. Drawing functions
 * lay down shapes back to front in native pixel coordinates, and a registry built on first use
 * pairs them with a name, native size, slice insets and pivot. A request looks the name up, rounds
 * the output size, sets the painter's transform from native to output pixels and runs the drawing
 * function, so the drawers need no knowledge of scale. Pictures with slice insets take a second
 * path when an exact size is asked for: they are drawn at the corner scale and then stretched by
 * slices. The registry and the public list share one order and stay unchanged once built.
 */
#include "tools/artbake/paint/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/artbake/paint/ArtKit.h"
#include "content/visuals/Palette.h"
#include "tools/artbake/paint/SpriteDrawers.h"

namespace content::art {

using namespace palette;
using kit::Outlined;
using kit::Rad;

namespace {

// ---------------------------------------------------------------------------------------
// Rewards

void DrawCoin(Painter& p) {
  // The discs below share this centre and shrink from radius 60 to 56 to 50, which leaves a 4
  // pixel ink rim and a 6 pixel bright gold rim around the face.
  Vec2 c{64, 64};
  kit::SoftShadow(p, Circle({64, 70}, 56), {0, 0}, 6, 70);
  p.Fill(Circle(c, 60), Solid(kInk));
  p.Fill(Circle(c, 56), VGrad(8, 120, kGoldLight, kGoldDeep));
  p.Fill(Circle(c, 50), VGrad(14, 114, kGold, kGoldDark));
  p.Fill(Ring(c, 38, 4), Solid(WithAlpha(kGoldDeep, 150)));
  Shape star = Grow(Star(c, 24, 11, 5), 3);
  // The darker copy sits 3 pixels lower and goes down first, so the star covers all of it but a
  // thin lower edge, which reads as relief.
  p.Fill(Translated(star, {0, 3}), Solid(WithAlpha(kGoldDeep, 200)));
  p.Fill(star, VGrad(36, 90, kGoldLight, kGold));
  p.Fill(Arc(c, 48, 7, Rad(-80), Rad(70)), Solid(WithAlpha(kWhite, 190)));
  p.Fill(Circle({36, 46}, 5), Solid(WithAlpha(kWhite, 220)));
}

void DrawOrb(Painter& p) {
  Vec2 c{64, 64};
  // The glow must come before the discs: it is wider than they are (44 against 38), so what stays
  // visible is the halo outside the dark rim.
  p.Fill(Circle(c, 44), Solid(WithAlpha(kOrb, 120)), BlendOp::Over, 18);
  p.Fill(Circle(c, 38), Solid(WithAlpha(kOrbDeep, 255)));
  p.Fill(Circle(c, 35), Radial({54, 50}, 44, kOrbLight, kOrb));
  p.Fill(Ring(c, 31, 5), Solid(WithAlpha(kOrbDeep, 90)));
  p.Fill(Ellipse({52, 48}, 12, 8), Solid(WithAlpha(kWhite, 220)));
  p.Fill(kit::Twinkle({88, 36}, 16), Solid(kWhite));
  p.Fill(kit::Twinkle({40, 90}, 9), Solid(WithAlpha(kWhite, 200)));
}

void DrawChest(Painter& p) {
  kit::SoftShadow(p, Ellipse({80, 134}, 66, 10), {0, 0}, 5, 90);
  Shape lid = RoundRect(16, 22, 128, 50, 24);
  // The lid's rounded rectangle runs from y 22 to 72, and the cut drops its last 6 pixels. The
  // body starts at y 62, so the two still overlap by 4 pixels and their union has no gap for the
  // ink to show through.
  Shape lidCut = Intersect(lid, Rect(0, 0, 160, 66));
  Shape body = RoundRect(18, 62, 124, 70, 10);
  Shape all = Union(lidCut, body);
  p.Fill(Grow(all, 6), Solid(kInk));
  p.Fill(body, VGrad(62, 132, kWood, kWoodDark));
  p.Fill(lidCut, VGrad(22, 66, kWoodLight, kWood));
  // Atop paints where the picture already has pixels, so these plank lines add nothing to the
  // empty area around the chest.
  for (float y : {84.0f, 106.0f}) p.Fill(Rect(18, y, 124, 3), Solid(WithAlpha(kWoodDark, 160)), BlendOp::Atop);
  p.Fill(Rect(16, 40, 128, 3), Solid(WithAlpha(kWoodDark, 140)), BlendOp::Atop);
  // Gold bands and the seam.
  for (float x : {34.0f, 114.0f}) {
    // The bands are plain strips from y 16 to 136, taller than the chest. Intersecting them with
    // the whole silhouette makes them follow the curve of the lid and stop at the bottom of the
    // body.
    p.Fill(Intersect(Rect(x, 16, 14, 120), all), VGrad(20, 132, kGoldLight, kGoldDark));
    p.Fill(Intersect(Rect(x + 10, 16, 4, 120), all), Solid(WithAlpha(kGoldDeep, 160)));
  }
  // This strip covers y 60 to 70 and so hides the joint between body and lid, where their
  // gradients meet at y 66. It has to follow both fills.
  p.Fill(Rect(14, 60, 132, 10), VGrad(60, 70, kGoldLight, kGoldDark));
  p.Fill(Outline(Rect(14, 60, 132, 10), 3), Solid(kInk));
  // Lock plate.
  Shape plate = RoundRect(64, 54, 32, 38, 8);
  Outlined(p, plate, VGrad(54, 92, kGoldLight, kGoldDark), 4);
  p.Fill(Union(Circle({80, 69}, 5), Polygon({{77, 70}, {83, 70}, {85, 84}, {75, 84}})), Solid(kInk));
  kit::Gloss(p, RoundRect(24, 26, 112, 12, 6), 70);
  p.Fill(kit::Twinkle({130, 30}, 12), Solid(kWhite));
}

// ---------------------------------------------------------------------------------------
// Buttons and panels

void DrawButton(Painter& p, Rgba top, Rgba bottom, Rgba lip) {
  // Three stacked shapes make the raised look: the ink plate, the lip, then a face 12 pixels
  // shorter than the lip (84 against 96), so the lip shows below it. The plate's side corners end
  // at x 46 and x 210, which match the left and right slice insets of 46; changing the margin or
  // the radius means changing the insets in the registry too.
  p.Fill(RoundRect(4, 4, 248, 106, 42), Solid(kInk));
  p.Fill(RoundRect(9, 9, 238, 96, 37), Solid(lip));
  p.Fill(RoundRect(9, 9, 238, 84, 37), VGrad(9, 93, top, bottom));
  p.Fill(RoundRect(24, 15, 208, 30, 15), Solid(WithAlpha(kWhite, 85)));
  p.Fill(RoundRect(34, 19, 40, 10, 5), Solid(WithAlpha(kWhite, 120)));
}

void DrawPanel(Painter& p, Rgba top, Rgba bottom, Rgba rim, Rgba ink) {
  // The nested rectangles share corner centres, since margin plus radius is 48 throughout (2 + 46,
  // 6 + 42, 14 + 34, 18 + 30). That keeps the rims evenly wide round the bend, and it keeps the
  // curves inside the 56 pixel slice insets, where they are not stretched.
  p.Fill(RoundRect(2, 2, 188, 188, 46), Solid(ink));
  p.Fill(RoundRect(6, 6, 180, 180, 42), Solid(rim));
  p.Fill(RoundRect(14, 14, 164, 164, 34), VGrad(14, 178, top, bottom));
  p.Fill(Outline(RoundRect(18, 18, 156, 156, 30), 2), Solid(WithAlpha(kWhite, 70)));
  p.Fill(RoundRect(6, 6, 180, 22, 11), Solid(WithAlpha(kWhite, 50)), BlendOp::Atop);
}

void DrawHealthBarBg(Painter& p) {
  // The radius is half the height, so the ends are half circles 12 pixels deep, equal to the left
  // and right slice insets. The bar can then grow in length without its ends being distorted.
  p.Fill(RoundRect(0, 0, 128, 24, 12), Solid(kInk));
  p.Fill(RoundRect(3, 3, 122, 18, 9), Solid(Hex(0x0F0D20, 200)));
}

void DrawHealthBarFill(Painter& p) {
  // The same rule holds here: radius 9 on a height of 18, with side insets of 9.
  p.Fill(RoundRect(0, 0, 128, 18, 9), VGrad(0, 18, kWhite, Hex(0xBFC4CC)));
  p.Fill(RoundRect(4, 2, 120, 6, 3), Solid(WithAlpha(kWhite, 200)));
}

// Points spaced along a rounded rectangle's outline.
std::vector<Vec2> RoundRectPath(float x, float y, float w, float h, float r, float spacing) {
  std::vector<Vec2> pts;
  // Lengths of the straight parts once the corners are taken off. They must not be negative, so r
  // may be at most half of w and half of h.
  float straightW = w - 2 * r, straightH = h - 2 * r;
  float arc = engine::kPi * 0.5f * r;
  float total = 2 * straightW + 2 * straightH + 4 * arc;
  // The count is rounded to a whole number and the step worked out again from it, so the last gap
  // equals the others. For the dotted slot, 108 by 108 with radius 20 has an outline of about
  // 397.7; divided by 15 this gives 26.5, so 27 points about 14.7 apart.
  int n = std::max(4, static_cast<int>(std::lround(total / spacing)));
  float step = total / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    // s is the distance along the outline, clockwise from the left end of the top edge. The tests
    // below subtract the length of each piece passed, so s is always measured from the start of
    // the piece under test, and the pieces have to stay in this order.
    float s = i * step;
    // Turns a distance t along a corner into a point on it: t / r is the angle in radians, added
    // to the corner's starting angle. Angle 0 points up and angles grow clockwise, which is why
    // the four corners start at 0, 90, 180 and 270 degrees.
    auto corner = [&](Vec2 c, float a0, float t) { return c + AngleDir(a0 + t / r) * r; };
    if (s < straightW) {
      pts.push_back({x + r + s, y});
      continue;
    }
    s -= straightW;
    if (s < arc) {
      // With the dotted slot's numbers, point 5 has s of about 73.6. The top edge takes 68 of it,
      // which leaves 5.6, or about 0.28 radians into this corner.
      pts.push_back(corner({x + w - r, y + r}, 0, s));
      continue;
    }
    s -= arc;
    if (s < straightH) {
      pts.push_back({x + w, y + r + s});
      continue;
    }
    s -= straightH;
    if (s < arc) {
      pts.push_back(corner({x + w - r, y + h - r}, engine::kPi * 0.5f, s));
      continue;
    }
    s -= arc;
    if (s < straightW) {
      // The bottom edge is walked from right to left and the left edge from bottom to top, so s is
      // subtracted here instead of added.
      pts.push_back({x + w - r - s, y + h});
      continue;
    }
    s -= straightW;
    if (s < arc) {
      pts.push_back(corner({x + r, y + h - r}, engine::kPi, s));
      continue;
    }
    s -= arc;
    if (s < straightH) {
      pts.push_back({x, y + h - r - s});
      continue;
    }
    s -= straightH;
    // No test is needed for the top left corner, as nothing else is left. A distance that rounding
    // pushes slightly past the end also lands here.
    pts.push_back(corner({x + r, y + r}, engine::kPi * 1.5f, s));
  }
  return pts;
}

void DrawSlot(Painter& p, bool dotted) {
  Shape tile = RoundRect(6, 6, 116, 116, 24);
  // The tile's fills are partly see-through, so this shadow, 4 pixels lower, also darkens the tile
  // itself a little and not just the strip below it.
  p.Fill(Translated(tile, {0, 4}), Solid(Hex(0x1B1630, 60)));
  p.Fill(tile, VGrad(6, 122, dotted ? Hex(0xFFF6C0, 150) : Hex(0xFFFFFF, 110), dotted ? Hex(0xFFE07A, 120) : Hex(0xE8F0FF, 70)));
  p.Fill(RoundRect(16, 16, 96, 96, 16), Solid(Hex(0x1B1630, 26)));
  if (dotted) {
    // The path runs 4 pixels inside the tile's edge with a radius 4 smaller (20 against 24), so
    // the dots keep the same distance from the edge round the corners.
    for (Vec2 c : RoundRectPath(10, 10, 108, 108, 20, 15)) {
      // The ink dot is 1.2 pixels larger than the coloured one painted over it, which leaves a
      // thin dark rim.
      p.Fill(Circle(c, 4.2f), Solid(kInk));
      p.Fill(Circle(c, 3.0f), Solid(kSlotDotted));
    }
  } else {
    p.Fill(Outline(tile, 4), Solid(kSlotRim));
  }
}

// The renderer's shapes: a white disc it reads the coverage of every circle, ring, line and
// rounded corner from (radius 126 about the centre, 2 pixels clear of the edges).
void DrawShapeDisc(Painter& p) { p.Fill(Circle({128, 128}, 126), Solid(kWhite)); }

void DrawCloud(Painter& p) {
  Shape cloud = Union(Union(Circle({60, 66}, 32), Circle({100, 50}, 40)),
                      Union(Circle({142, 64}, 30), RoundRect(26, 62, 144, 38, 19)));
  // The shadow uses the merged outline. Giving the puffs separate shadows would darken the places
  // where they overlap.
  p.Fill(Translated(cloud, {0, 6}), Solid(Hex(0x9CB8D8, 120)), BlendOp::Over, 3);
  p.Fill(cloud, VGrad(12, 100, kWhite, Hex(0xDDE9F7)));
  p.Fill(Ellipse({90, 40}, 22, 10), Solid(WithAlpha(kWhite, 200)), BlendOp::Atop);
}

// ---------------------------------------------------------------------------------------
// Wheel and pointers

void DrawWheel(Painter& p) {
  Vec2 c{256, 256};
  kit::SoftShadow(p, Circle({256, 264}, 250), {0, 0}, 8, 90);
  p.Fill(Circle(c, 252), Solid(kInk));
  // Gold from radius 246 down to the ink disc at 222 forms the rim that carries the bulbs. The
  // sectors stop at 216, so 6 pixels of ink remain as a ring between them and the gold.
  p.Fill(Circle(c, 246), VGrad(10, 502, kGoldLight, kGoldDeep));
  p.Fill(Circle(c, 222), Solid(kInk));
  // Sector colours round the wheel; the x5 sector is gold.
  const Rgba colors[] = {kWheel[3], kGold,     kWheel[0], kWheel[2], kWheel[4],
                         kWheel[3], kWheel[0], kWheel[2], kWheel[4], kWheel[5]};
  // Colours go by position in WheelSectors(), not by value: the second sector gets the gold.
  // Reordering the sectors moves the colours, while the sparkles below follow the multiplier.
  int i = 0;
  for (const WheelSector& s : WheelSectors()) {
    // Angles counter-clockwise from up become the painter's clockwise angles negated.
    float start = Rad(-s.toDeg), sweep = Rad(s.toDeg - s.fromDeg);
    // The table has ten colours; an eleventh sector would start again at the first one.
    Rgba col = colors[i % 10];
    // The start is the sector's far edge because negating the angles swaps the two ends. A sector
    // from 30 to 60 degrees counter-clockwise starts at -60 here and sweeps 30 clockwise, ending
    // at -30.
    Shape sector = Pie(c, 216, start, sweep);
    p.Fill(sector, Radial(c, 216, Lighten(col, 0.35f), col));
    p.Fill(Intersect(sector, Ring(c, 200, 20)), Solid(WithAlpha(Darken(col, 0.25f), 150)));
    if (s.multiplier >= 5) {
      // The direction through the middle of the sector. Swapping its components and negating one
      // gives the sideways direction, so the two sparkles sit 34 pixels to either side of the
      // middle line at radius 186.
      Vec2 d = AngleDir(start + sweep * 0.5f);
      p.Fill(kit::Twinkle(c + d * 186 + Vec2{d.y, -d.x} * 34, 12), Solid(kWhite));
      p.Fill(kit::Twinkle(c + d * 186 - Vec2{d.y, -d.x} * 34, 9), Solid(kWhite));
    }
    ++i;
  }
  // The dividers need their own pass after the sectors are filled. Drawn in the first loop, half
  // of a line would be covered by the neighbouring sector painted next.
  for (const WheelSector& s : WheelSectors()) {
    // One line per sector, at its starting edge, is enough where the sectors meet end to end,
    // because the end of one is the start of another.
    Vec2 d = AngleDir(Rad(-s.fromDeg));
    p.Fill(Capsule(c + d * 40, c + d * 218, 3.5f), Solid(kWhite));
    // Radius 234 is the middle of the gold rim, which runs from 222 to 246.
    Vec2 bulb = c + d * 234;
    p.Fill(Circle(bulb, 8), Solid(kGoldDeep));
    p.Fill(Circle(bulb, 6), Radial(bulb - Vec2{2, 2}, 7, kWhite, Hex(0xFFF1A0)));
  }
  // The hub comes last of the solid parts. Its ink radius of 44 hides the inner ends of the
  // dividers, which start at 40.
  p.Fill(Circle(c, 44), Solid(kInk));
  p.Fill(Circle(c, 40), VGrad(216, 296, kGoldLight, kGoldDark));
  p.Fill(Circle(c, 18), VGrad(238, 274, kGoldDark, kGoldLight));
  p.Fill(Arc(c, 236, 6, Rad(-70), Rad(60)), Solid(WithAlpha(kWhite, 150)));
}

void DrawNeedle(Painter& p) {
  Shape pointer = Polygon({{32, 8}, {52, 88}, {12, 88}});
  // The pin is centred on the pivot given in the registry, (32, 96). The two must move together,
  // or the needle would no longer turn about its pin.
  Shape pin = Circle({32, 96}, 22);
  Shape all = Union(Grow(pointer, 3), pin);
  kit::SoftShadow(p, all, {3, 5}, 4, 100);
  // Pointer and pin are inked as one shape, so no dark line is added where they join. The pin is
  // filled after the pointer and covers its base.
  p.Fill(Grow(all, 4), Solid(kInk));
  p.Fill(Grow(pointer, 3), VGrad(8, 96, Hex(0xFF7A6B), Hex(0xD62839)));
  p.Fill(pin, VGrad(74, 118, kGoldLight, kGoldDark));
  p.Fill(Circle({32, 96}, 8), Solid(kInk));
  p.Fill(Polygon({{31, 16}, {30, 52}, {24, 52}}), Solid(WithAlpha(kWhite, 140)));
}

void DrawHand(Painter& p) {
  // A white cartoon glove pointing up with its index finger; the tip is the pivot.
  Shape finger = Capsule({56, 16}, {56, 80}, 13);
  // Three short capsules, each reaching lower and getting thinner from left to right, form the
  // folded fingers.
  Shape knuckles = Union(Union(Capsule({74, 78}, {74, 92}, 12), Capsule({92, 82}, {92, 96}, 11)),
                         Capsule({106, 90}, {106, 102}, 9));
  Shape palm = RoundRect(40, 72, 76, 62, 26);
  Shape thumb = Capsule({44, 110}, {26, 90}, 12);
  Shape glove = Union(Union(finger, palm), Union(thumb, knuckles));
  Shape cuff = RoundRect(44, 126, 66, 28, 11);
  Shape all = Union(glove, cuff);
  kit::SoftShadow(p, all, {6, 8}, 6, 90);
  // The ink surrounds the union of all the glove's parts, so the fingers have no lines between
  // them. That is why the creases are drawn separately at the end.
  p.Fill(Grow(all, 5), Solid(kInk));
  p.Fill(cuff, VGrad(126, 154, kPlayerLight, kPlayer));
  p.Fill(RoundRect(44, 126, 66, 8, 4), Solid(WithAlpha(kWhite, 90)), BlendOp::Atop);
  // The glove is filled after the cuff and overlaps its top, since the palm reaches y 134 and the
  // cuff begins at y 126.
  p.Fill(glove, VGrad(10, 140, kWhite, Hex(0xD5DDEA)));
  // Creases between the folded fingers and along the thumb.
  p.Fill(Capsule({83, 84}, {83, 96}, 1.6f), Solid(WithAlpha(kInk, 170)));
  p.Fill(Capsule({99, 90}, {99, 100}, 1.6f), Solid(WithAlpha(kInk, 170)));
  p.Fill(Capsule({66, 84}, {66, 100}, 1.6f), Solid(WithAlpha(kInk, 170)));
  p.Fill(Capsule({36, 96}, {48, 108}, 1.6f), Solid(WithAlpha(kInk, 140)));
  p.Fill(Capsule({50, 24}, {50, 56}, 3.5f), Solid(WithAlpha(kWhite, 255)));
}

// ---------------------------------------------------------------------------------------
// Small icons

void DrawLock(Painter& p) {
  // Cutting the inner rectangle from the outer one leaves a bar 11 pixels thick. The closed lower
  // end lies below y 48, where the body painted afterwards hides it.
  Shape shackle = Subtract(RoundRect(24, 10, 48, 72, 24), RoundRect(35, 21, 26, 60, 13));
  Shape body = RoundRect(12, 48, 72, 58, 14);
  p.Fill(Grow(Union(shackle, body), 5), Solid(kInk));
  p.Fill(shackle, VGrad(10, 60, kSteelLight, kSteelDark));
  p.Fill(body, VGrad(48, 106, kGoldLight, kGoldDark));
  p.Fill(RoundRect(12, 92, 72, 14, 10), Solid(WithAlpha(kGoldDeep, 120)), BlendOp::Atop);
  p.Fill(Union(Circle({48, 70}, 8), Polygon({{44, 72}, {52, 72}, {55, 92}, {41, 92}})), Solid(kInk));
  p.Fill(RoundRect(20, 54, 56, 8, 4), Solid(WithAlpha(kWhite, 110)), BlendOp::Atop);
}

void DrawStar(Painter& p) {
  Vec2 c{64, 68};
  Shape star = Grow(Star(c, 52, 23, 5), 5);
  kit::SoftShadow(p, star, {0, 5}, 5, 80);
  p.Fill(Grow(star, 5), Solid(kInk));
  p.Fill(star, VGrad(10, 120, kGoldLight, kGoldDark));
  p.Fill(Grow(Star(c, 30, 14, 5), 3), Solid(WithAlpha(kGoldLight, 170)));
  p.Fill(Ellipse({48, 44}, 9, 6), Solid(WithAlpha(kWhite, 200)));
}

void DrawGear(Painter& p) {
  Vec2 c{64, 64};
  Shape gear = Circle(c, 38);
  for (int i = 0; i < 8; ++i) {
    // The same tooth at the top is turned in steps of 45 degrees. It reaches from y 8 to 38 and
    // the disc begins at y 26, so the 12 pixel overlap joins it firmly to the wheel.
    gear = Union(gear, Rotated(RoundRect(54, 8, 20, 30, 5), c, Rad(45.0f * i)));
  }
  // The hole is cut before the ink is grown from this shape, so the outline runs round the hole as
  // well and narrows the open part from radius 17 to 12.
  gear = Subtract(gear, Circle(c, 17));
  p.Fill(Grow(gear, 5), Solid(kInk));
  p.Fill(gear, VGrad(8, 120, kWhite, Hex(0xB9C3D3)));
  p.Fill(Ring(c, 17, 6), Solid(WithAlpha(kInk, 60)), BlendOp::Atop);
}

void DrawBook(Painter& p) {
  // The pages reach x 112 and the cover painted over them ends at x 98. The 14 pixel strip left
  // between is where the page lines go.
  Shape pages = RoundRect(30, 20, 82, 96, 8);
  Shape cover = RoundRect(16, 14, 82, 100, 10);
  p.Fill(Grow(Union(pages, cover), 5), Solid(kInk));
  p.Fill(pages, Solid(Hex(0xFFF6E0)));
  for (float y : {34.0f, 52.0f, 70.0f, 88.0f}) p.Fill(Rect(98, y, 14, 2), Solid(Hex(0xD9C7A0)), BlendOp::Atop);
  p.Fill(cover, VGrad(14, 114, Hex(0x9B7BFF), Hex(0x5A3FC9)));
  p.Fill(RoundRect(16, 14, 14, 100, 8), Solid(WithAlpha(kInk, 70)), BlendOp::Atop);
  Shape card = Rotated(RoundRect(42, 34, 40, 56, 7), {62, 62}, Rad(-8));
  p.Fill(Grow(card, 3), Solid(kInk));
  p.Fill(card, VGrad(34, 90, kGoldLight, kGold));
  p.Fill(Grow(Star({62, 62}, 13, 6, 5), 1), Solid(kWhite));
  p.Fill(RoundRect(20, 18, 74, 10, 5), Solid(WithAlpha(kWhite, 70)), BlendOp::Atop);
}

// Shared by the sound on and sound off icons, so the speaker keeps its place when one icon
// replaces the other.
Shape Speaker() { return Union(RoundRect(16, 46, 28, 36, 6), Polygon({{34, 48}, {66, 22}, {66, 106}, {34, 80}})); }

void DrawSoundOn(Painter& p) {
  // Both arcs are centred on 90 degrees, which points right: 45 plus half of 90, and 42 plus half
  // of 96.
  Shape waves = Union(Arc({60, 64}, 24, 9, Rad(45), Rad(90)), Arc({60, 64}, 44, 9, Rad(42), Rad(96)));
  Shape all = Union(Grow(Speaker(), 2), waves);
  p.Fill(Grow(all, 5), Solid(kInk));
  p.Fill(Grow(Speaker(), 2), VGrad(20, 108, kWhite, Hex(0xC5CEDD)));
  p.Fill(waves, Solid(kWhite));
}

void DrawSoundOff(Painter& p) {
  Shape cross = Union(Capsule({78, 46}, {110, 82}, 6), Capsule({78, 82}, {110, 46}, 6));
  p.Fill(Grow(Union(Grow(Speaker(), 2), cross), 5), Solid(kInk));
  p.Fill(Grow(Speaker(), 2), VGrad(20, 108, Hex(0xD8DDE6), Hex(0x9AA4B5)));
  p.Fill(cross, Solid(Hex(0xFF4B4B)));
}

void DrawVibration(Painter& p) {
  Shape phone = RoundRect(42, 16, 44, 96, 10);
  // A zigzag of four strokes going down from y 40 to 88. The sign of dir chooses the side it
  // bulges to, so calls with -1 and 1 give mirrored lines left and right of the phone.
  auto zig = [](float x, float dir) {
    return Union(Capsule({x, 40}, {x + 8 * dir, 52}, 3.5f),
                 Union(Capsule({x + 8 * dir, 52}, {x, 64}, 3.5f),
                       Union(Capsule({x, 64}, {x + 8 * dir, 76}, 3.5f), Capsule({x + 8 * dir, 76}, {x, 88}, 3.5f))));
  };
  Shape lines = Union(zig(28, -1), zig(100, 1));
  p.Fill(Grow(Union(phone, lines), 5), Solid(kInk));
  p.Fill(phone, VGrad(16, 112, kWhite, Hex(0xC5CEDD)));
  p.Fill(RoundRect(48, 26, 32, 66, 4), VGrad(26, 92, kPlayerLight, kPlayer));
  p.Fill(Circle({64, 102}, 4), Solid(kInkSoft));
  p.Fill(lines, Solid(kWhite));
}

// The advertisement's mark on the buy buttons ("FREE x2"): a green screen with a white
// play button.
void DrawAdVideo(Painter& p) {
  kit::SoftShadow(p, RoundRect(10, 20, 76, 60, 14), {0, 3}, 4, 80);
  Shape screen = RoundRect(8, 16, 80, 62, 16);
  // The foot of the screen is filled before the screen, which overlaps its top by 2 pixels and
  // hides the joint.
  Shape stand = Union(RoundRect(36, 76, 24, 8, 3), RoundRect(26, 82, 44, 8, 4));
  p.Fill(Grow(Union(screen, stand), 5), Solid(kInk));
  p.Fill(stand, Solid(kGreenLip));
  p.Fill(screen, VGrad(16, 78, kGreenTop, kGreenBottom));
  p.Fill(RoundRect(16, 22, 64, 16, 8), Solid(WithAlpha(kWhite, 80)), BlendOp::Atop);
  Shape play = Polygon({{38, 32}, {64, 47}, {38, 62}});
  p.Fill(Grow(play, 3), Solid(kGreenLip));
  p.Fill(play, Solid(kWhite));
  p.Fill(kit::Twinkle({84, 14}, 11), Solid(kGoldLight));
}

// The chapter bar: a framed track (9-sliced along its length) and its glossy gold fill, and
// the goal flag at its end.
void DrawChapterBarBack(Painter& p) {
  // In all four nested tracks the radius is half the height, so the ends stay half circles. The
  // innermost one is 32 pixels high, the native height of the fill sprite, and starts 12 pixels in
  // from the frame.
  p.Fill(RoundRect(0, 0, 192, 56, 28), Solid(kInk));
  p.Fill(RoundRect(4, 4, 184, 48, 24), VGrad(4, 52, kPanelTop, kPanelRim));
  p.Fill(RoundRect(10, 10, 172, 36, 18), Solid(kInk));
  p.Fill(RoundRect(12, 12, 168, 32, 16), VGrad(12, 44, Hex(0x1B1838), Hex(0x34305E)));
  p.Fill(RoundRect(16, 14, 160, 8, 4), Solid(WithAlpha(kInk, 120)), BlendOp::Atop);
}

void DrawChapterBarFill(Painter& p) {
  // The side insets of this sprite are 16, equal to the radius, so the round ends are kept when
  // the length changes.
  p.Fill(RoundRect(0, 0, 128, 32, 16), VGrad(0, 32, kGoldLight, kGoldDark));
  p.Fill(RoundRect(0, 18, 128, 14, 7), Solid(WithAlpha(kGoldDeep, 110)), BlendOp::Atop);
  p.Fill(RoundRect(10, 4, 108, 8, 4), Solid(WithAlpha(kWhite, 170)), BlendOp::Atop);
}

void DrawChapterGoal(Painter& p) {
  kit::SoftShadow(p, Ellipse({40, 104}, 28, 6), {0, 0}, 3, 90);
  Shape pole = RoundRect(22, 8, 9, 96, 4);
  Shape flag = Polygon({{30, 12}, {88, 20}, {78, 38}, {88, 56}, {30, 56}});
  p.Fill(Grow(Union(pole, flag), 4), Solid(kInk));
  p.Fill(pole, Linear({22, 0}, {31, 0}, kSteelLight, kSteelDark));
  // Checkered: the finish of the chapter.
  p.Fill(flag, Solid(kWhite));
  // Five columns of 12 and four rows of 11 cover 60 by 44 pixels from the flag's upper left
  // corner. Squares with an even row plus column are dark, and Atop keeps the grid off empty
  // pixels beyond the flag's slanted edge.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 5; ++col)
      if ((row + col) % 2 == 0) p.Fill(Rect(30.0f + col * 12.0f, 12.0f + row * 11.0f, 12, 11), Solid(kInkSoft), BlendOp::Atop);
  // The knob is centred on the pole, whose middle is 22 plus half of 9, or 26.5.
  p.Fill(Circle({26.5f, 8}, 7), Solid(kInk));
  p.Fill(Circle({26.5f, 8}, 5), VGrad(3, 13, kGoldLight, kGold));
}

// The skill button's cooldown mask: the skill tile's own rounded outline, in white (the
// scene tints it).
void DrawSkillMask(Painter& p) { p.Fill(RoundRect(4, 2, 120, 120, 28), Solid(kWhite)); }

// ---------------------------------------------------------------------------------------
// Registry

using Drawer = void (*)(Painter&);

// Ties the public description of a sprite to its drawing function. The native size in info also
// defines the coordinate space that draw paints in.
struct Entry {
  SpriteInfo info;
  Drawer draw;
};

// Wraps a call with fixed arguments in a lambda without captures, which converts to the plain
// function pointer that Entry holds. The body has to call its painter p, and cannot use local
// variables from outside.
#define MF_FN(body) [](Painter& p) { body; }

// Built once on first use and then left unchanged, so pointers to its entries stay valid until the
// program ends. Names are held as views, so the text behind them must live as long. Lookups take
// the first match: a repeated name would leave the later entry unreachable.
const std::vector<Entry>& Registry() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e = {
        {{"coin", 128, 128, {}, {64, 64}}, DrawCoin},
        {{"orb", 128, 128, {}, {64, 64}}, DrawOrb},
        {{"chest", 160, 144, {}, {80, 80}}, DrawChest},
        {{"button_green", 256, 112, {46, 40, 46, 48}, {128, 56}}, MF_FN(DrawButton(p, kGreenTop, kGreenBottom, kGreenLip))},
        {{"button_blue", 256, 112, {46, 40, 46, 48}, {128, 56}}, MF_FN(DrawButton(p, kBlueTop, kBlueBottom, kBlueLip))},
        {{"button_orange", 256, 112, {46, 40, 46, 48}, {128, 56}}, MF_FN(DrawButton(p, kOrangeTop, kOrangeBottom, kOrangeLip))},
        {{"button_grey", 256, 112, {46, 40, 46, 48}, {128, 56}}, MF_FN(DrawButton(p, kGreyTop, kGreyBottom, kGreyLip))},
        {{"panel", 192, 192, {56, 56, 56, 56}, {96, 96}}, MF_FN(DrawPanel(p, kPanelTop, kPanelBottom, kPanelRim, kInk))},
        {{"panel_dark", 192, 192, {56, 56, 56, 56}, {96, 96}},
         MF_FN(DrawPanel(p, kPanelDarkTop, kPanelDarkBottom, Hex(0x5D5BA6, 240), kPanelDarkRim))},
        {{"wheel", 512, 512, {}, {256, 256}}, DrawWheel},
        {{"needle", 64, 128, {}, {32, 96}}, DrawNeedle},
        {{"hand", 128, 160, {}, {54, 8}}, DrawHand},
        {{"health_bar_bg", 128, 24, {12, 8, 12, 8}, {64, 12}}, DrawHealthBarBg},
        {{"health_bar_fill", 128, 18, {9, 6, 9, 6}, {64, 9}}, DrawHealthBarFill},
        {{"lock", 96, 112, {}, {48, 56}}, DrawLock},
        {{"star", 128, 128, {}, {64, 64}}, DrawStar},
        {{"settings_gear", 128, 128, {}, {64, 64}}, DrawGear},
        {{"collection_book", 128, 128, {}, {64, 64}}, DrawBook},
        {{"sound_on", 128, 128, {}, {64, 64}}, DrawSoundOn},
        {{"sound_off", 128, 128, {}, {64, 64}}, DrawSoundOff},
        {{"vibration", 128, 128, {}, {64, 64}}, DrawVibration},
        {{"slot_default", 128, 128, {}, {64, 64}}, MF_FN(DrawSlot(p, false))},
        {{"slot_dotted", 128, 128, {}, {64, 64}}, MF_FN(DrawSlot(p, true))},
        {{"cloud", 192, 112, {}, {96, 56}}, DrawCloud},
        // The names the scenes give some of the pictures above.
        // Drawn taller than baked (the chapter bar), so the ends keep a middle row to stretch.
        {{"bar_back", 128, 24, {12, 8, 12, 8}, {64, 12}}, DrawHealthBarBg},
        {{"bar_fill", 128, 18, {9, 6, 9, 6}, {64, 9}}, DrawHealthBarFill},
        {{"gear", 128, 128, {}, {64, 64}}, DrawGear},
        {{"cards", 128, 128, {}, {64, 64}}, DrawBook},
        {{"modes", 128, 128, {}, {64, 64}}, DrawStar},
        {{"notice", 192, 192, {56, 56, 56, 56}, {96, 96}},
         MF_FN(DrawPanel(p, kPanelDarkTop, kPanelDarkBottom, Hex(0x5D5BA6, 240), kPanelDarkRim))},
        {{"claim_ready", 256, 112, {46, 40, 46, 48}, {128, 56}}, MF_FN(DrawButton(p, kGreenTop, kGreenBottom, kGreenLip))},
        {{"claim_unready", 256, 112, {46, 40, 46, 48}, {128, 56}}, MF_FN(DrawButton(p, kGreyTop, kGreyBottom, kGreyLip))},
        {{"shape_disc", 256, 256, {}, {128, 128}}, DrawShapeDisc},
        {{"ad_video", 96, 96, {}, {48, 48}}, DrawAdVideo},
        {{"chapter_bar_back", 192, 56, {28, 20, 28, 20}, {96, 28}}, DrawChapterBarBack},
        {{"chapter_bar_fill", 128, 32, {16, 12, 16, 12}, {64, 16}}, DrawChapterBarFill},
        {{"chapter_goal", 96, 112, {}, {26, 104}}, DrawChapterGoal},
        {{"skill_mask", 128, 128, {}, {64, 64}}, DrawSkillMask},
    };
    // The sprites from the other drawers follow the ones above in this fixed order, which is also
    // the order the public list shows.
    for (const SpriteEntry& s : SkillIconEntries()) e.push_back({{s.name, s.w, s.h, s.slices, s.pivot}, s.draw});
    for (const SpriteEntry& s : CardEntries()) e.push_back({{s.name, s.w, s.h, s.slices, s.pivot}, s.draw});
    for (const SpriteEntry& s : DecorationEntries()) e.push_back({{s.name, s.w, s.h, s.slices, s.pivot}, s.draw});
    return e;
  }();
  return entries;
}

#undef MF_FN

// A separate array of descriptions is needed because a span must cover adjacent SpriteInfo
// objects, and in the registry they alternate with function pointers. It is filled in registry
// order.
const std::vector<SpriteInfo>& Infos() {
  static const std::vector<SpriteInfo> infos = [] {
    std::vector<SpriteInfo> v;
    for (const Entry& e : Registry()) v.push_back(e.info);
    return v;
  }();
  return infos;
}

const Entry* FindEntry(std::string_view name) {
  for (const Entry& e : Registry()) {
    if (e.info.name == name) return &e;
  }
  return nullptr;
}

// The scale is taken from the final whole-pixel size on each axis, not from the scale requested,
// so the picture fills the image to its edges even after rounding. A 256 by 112 button drawn at
// 128 by 56 gets 0.5 on both axes.
Image Draw(const Entry& e, int w, int h) {
  Painter p(w, h);
  p.SetTransform(static_cast<float>(w) / static_cast<float>(e.info.w), static_cast<float>(h) / static_cast<float>(e.info.h),
                 {0, 0});
  e.draw(p);
  return p.ToImage();
}

int ScaledSize(int native, float scale) {
  // Limiting the scale to 64 keeps the product well within an int for the native sizes listed
  // above. In the default rounding mode halves go to the even number, so 18 at 0.25 is 4.5 and
  // becomes 4.
  double v = std::nearbyint(static_cast<double>(native) * std::clamp(static_cast<double>(scale), 0.0, 64.0));
  // A tiny scale would round to zero; a side of at least one pixel also keeps the painter's scale
  // from being zero.
  return std::max(1, static_cast<int>(v));
}

}  // namespace

std::span<const SpriteInfo> Sprites() { return Infos(); }

// The pointer leads into the static list, so callers may keep it and must not free it.
const SpriteInfo* FindSprite(std::string_view name) {
  for (const SpriteInfo& i : Infos()) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

Image MakeSprite(std::string_view name, float scale) {
  const Entry* e = FindEntry(name);
  if (!e) return {};
  // Written as a negated test so that NaN is caught along with zero and negative values; all of
  // them fall back to the native size.
  if (!(scale > 0.0f)) scale = 1.0f;
  return Draw(*e, ScaledSize(e->info.w, scale), ScaledSize(e->info.h, scale));
}

Image MakeSpriteSized(std::string_view name, int w, int h, float cornerScale) {
  const Entry* e = FindEntry(name);
  if (!e || w <= 0 || h <= 0) return {};
  // Larger requests are limited to 8192 on each side, so the image returned can then be smaller
  // than asked.
  w = std::min(w, 8192);
  h = std::min(h, 8192);
  if (e->info.slices.Empty()) {
    // Drawn afresh at the largest uniform scale that fits, then fitted exactly.
    float s = std::max(static_cast<float>(w) / e->info.w, static_cast<float>(h) / e->info.h);
    // s is the larger of the two ratios, so up to the limit of 64 the drawing is not smaller than
    // the target, apart from rounding, and fitting it shrinks one side. A 128 by 128 coin asked
    // for at 64 by 32 has s 0.5: it is drawn at 64 by 64 and then squashed to half its height.
    Image img = Draw(*e, ScaledSize(e->info.w, s), ScaledSize(e->info.h, s));
    return (img.w == w && img.h == h) ? img : Resize(img, w, h);
  }
  // 9-slice: draw the source at the corner scale so the corners come out crisp.
  float cs = std::clamp(cornerScale, 0.05f, 16.0f);
  Image src = Draw(*e, ScaledSize(e->info.w, cs), ScaledSize(e->info.h, cs));
  // The insets are scaled by the size really drawn, which rounding may have moved off cs. At 0.3 a
  // button becomes 77 by 34, so kx is about 0.301 and ky about 0.304, and the insets 46, 40, 46,
  // 48 turn into 14, 12, 14, 15.
  float kx = static_cast<float>(src.w) / e->info.w, ky = static_cast<float>(src.h) / e->info.h;
  SliceInsets in{static_cast<int>(std::lround(e->info.slices.left * kx)), static_cast<int>(std::lround(e->info.slices.top * ky)),
                 static_cast<int>(std::lround(e->info.slices.right * kx)),
                 static_cast<int>(std::lround(e->info.slices.bottom * ky))};
  // The corner scale is already part of src and its insets, so the last argument is 1; passing cs
  // again would apply it twice.
  return NineSlice(src, in, w, h, 1.0f);
}

}  // namespace content::art
