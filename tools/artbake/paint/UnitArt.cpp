/*
 * Paints a fighter or an archer for a given side, level, pose and moment of the pose. The pose is
 * first turned into a small set of offsets, angles and strengths; the body is then built from
 * shapes moved by those numbers and collected in a list. Nothing in the list is painted until the
 * end, when one pass lays down the outline of the whole figure and a second the coloured parts, so
 * the order of collection is the order of depth. Shadows, glows and the swing trail skip the list
 * and are painted at once, which puts them behind the body. A figure is designed facing right, and
 * a frame made for the enemy is mirrored by the transform.
 */
#include "tools/artbake/paint/UnitArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/artbake/paint/ArtKit.h"
#include "content/visuals/Palette.h"

namespace content::art {

using namespace palette;
using kit::Rad;

namespace {

constexpr float kTwoPi = 2.0f * engine::kPi;

// Smooth start and stop: the slope is zero at 0 and at 1, so stages of a movement join without a
// jerk. Inputs outside the range are clamped; 0.25 gives about 0.16 and 0.5 gives 0.5.
float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// 0..1 across [a, b] of the phase.
float Span(float phase, float a, float b) { return std::clamp((phase - a) / (b - a), 0.0f, 1.0f); }

struct Colors {
  Rgba main, light, dark, trouser;
};

Colors SideColors(UnitSide side) {
  if (side == UnitSide::Player) return {kPlayer, kPlayerLight, kPlayerDark, Hex(0x27346B)};
  return {kEnemy, kEnemyLight, kEnemyDark, Hex(0x5A1E2E)};
}

// Materials by level tier: 1-3 wood and leather, 4-6 steel, 7-9 steel with gold, 10 gold.
struct Material {
  Rgba light, mid, dark;
};

// Whole division makes the groups of three: level 4 gives 3 / 3 = 1 and level 9 gives 8 / 3 = 2.
// UnitPainter clamps the level to 1..10 before calling this.
int Tier(int level) { return level >= 10 ? 3 : (level - 1) / 3; }

Material Metal(int tier) {
  switch (tier) {
    case 0:
      return {Hex(0xC7CCD6), Hex(0x9AA2B1), Hex(0x646C80)};
    case 1:
      return {kSteelLight, kSteel, kSteelDark};
    case 2:
      return {kSteelLight, Hex(0xD9E1EC), Hex(0x8D9AB0)};
    default:
      return {kGoldLight, kGold, kGoldDark};
  }
}

// Trim turns to gold one tier before Metal does: at tier 2 the plates are still steel and the
// edges are already gold.
Material Trim(int tier) {
  if (tier == 0) return {kWoodLight, kWood, kWoodDark};
  if (tier == 1) return {kSteelLight, kSteel, kSteelDark};
  return {kGoldLight, kGold, kGoldDark};
}

// The pose as a rig: where the upper body sits and how the whole unit is turned.
struct Rig {
  // y grows downward, so a negative bob lifts the body.
  float bob = 0;        // upper body vertical offset
  float lean = 0;       // radians about the feet (clockwise leans forward)
  float fall = 0;       // radians about the feet for death
  float fallShift = 0;  // death: the body slides so it lies inside the frame
  float shrink = 1;     // merge-hide scale about the body centre
  float flash = 0;      // merge-hide white overlay 0..1
  float opacity = 1;
  float leftStep = 0, rightStep = 0;  // walk: foot x offsets
  float leftLift = 0, rightLift = 0;  // walk: foot lifts
  float weapon = 0;                   // fighter: sword angle; archer: string pull 0..1
  float trail = 0;                    // fighter: swing trail strength
  bool released = false;              // archer: the arrow has left
  bool dead = false;
};

// Depends on the look alone, so the same look always gives the same rig. Fields that a pose leaves
// alone keep their resting values.
Rig MakeRig(const UnitLook& look) {
  Rig r;
  float ph = std::clamp(look.phase, 0.0f, 1.0f);
  // One full wave over the phase, so Idle and Walk end where they began and can repeat without a
  // jump.
  float s = std::sin(kTwoPi * ph);
  bool fighter = look.kind == UnitKind::Fighter;
  r.weapon = fighter ? Rad(28) : 0.0f;
  switch (look.pose) {
    case UnitPose::Idle:
      r.bob = 1.6f * s;
      r.weapon += fighter ? Rad(4) * s : 0.0f;
      break;
    case UnitPose::Walk:
      // The absolute value gives two rises per cycle, one for each step, with the peaks at phase
      // 0.25 and 0.75.
      r.bob = -3.5f * std::fabs(s);
      r.lean = Rad(6);
      r.leftStep = 8 * s;
      r.rightStep = -8 * s;
      // A foot is lifted while its offset is positive and stays down during the other half. At
      // phase 0.25 the left foot is 8 forward and 6 up while the right one is 8 back on the
      // ground.
      r.leftLift = 6 * std::max(0.0f, s);
      r.rightLift = 6 * std::max(0.0f, -s);
      r.weapon += fighter ? Rad(10) * s : 0.0f;
      break;
    case UnitPose::Attack:
      if (fighter) {
        // The three stages cover separate stretches of the phase: wind up until 0.35, strike from
        // 0.38 to 0.58, return from 0.7 to 1. In the gaps the sword holds still.
        float wind = Ease(Span(ph, 0.0f, 0.35f));
        float swing = Ease(Span(ph, 0.38f, 0.58f));
        float back = Ease(Span(ph, 0.7f, 1.0f));
        // Each stage adds the difference between its end and start angle, so finished stages stay
        // counted: 28 - 73 gives -45, + 170 gives 125, and - 97 gives 28 again. A changed angle
        // has to be changed in both stages that share it, or the pose will not close.
        float a = Rad(28) + (Rad(-45) - Rad(28)) * wind;
        a += (Rad(125) - Rad(-45)) * swing;
        a += (Rad(28) - Rad(125)) * back;
        r.weapon = a;
        // Full strength during the strike, then fading to nothing between 0.58 and 0.75.
        r.trail = (ph > 0.38f && ph < 0.75f) ? 1.0f - Span(ph, 0.58f, 0.75f) : 0.0f;
        // The three amounts add up to zero (-5 + 12 - 7), so the body is upright again when the
        // return ends.
        r.lean = Rad(-5) * wind + Rad(12) * swing - Rad(7) * back;
        r.bob = 2.0f * swing * (1.0f - back);
      } else {
        // The string is fully drawn at 0.5 and held until the release at 0.62, where weapon drops
        // to 0 at once and the string snaps straight. The lean jumps from -4 to 3 degrees at that
        // moment and then settles back to 0.
        float draw = Ease(Span(ph, 0.05f, 0.5f));
        r.released = ph >= 0.62f;
        r.weapon = r.released ? 0.0f : draw;
        r.lean = Rad(-4) * draw;
        if (r.released) r.lean = Rad(3) * (1.0f - Span(ph, 0.62f, 1.0f));
      }
      break;
    case UnitPose::Death:
      r.dead = true;
      // Negative is counter-clockwise, so the unit falls onto its back. It is down at 0.45 and
      // starts to fade at 0.55, and in between it lies still in full view.
      r.fall = -Rad(88) * Ease(Span(ph, 0.0f, 0.45f));
      r.fallShift = 56.0f * Ease(Span(ph, 0.0f, 0.45f));
      r.opacity = 1.0f - Ease(Span(ph, 0.55f, 1.0f));
      // Half a wave over the fall: the body hops up 6 pixels at its middle and is back at 0 when
      // it lands.
      r.bob = -6.0f * std::sin(engine::kPi * Span(ph, 0.0f, 0.45f));
      break;
    case UnitPose::MergeHide:
      r.shrink = 1.0f - Ease(ph);
      // White reaches full strength at phase 0.625, before the unit has shrunk away.
      r.flash = std::min(1.0f, ph * 1.6f);
      r.bob = -4.0f * std::sin(engine::kPi * ph);
      break;
  }
  return r;
}

// Paints one look with one call to Draw. The rig, colours and tier are fixed on construction from
// a copy of the look, while the painter is held by reference and has to outlive this object.
class UnitPainter {
 public:
  // wholeFade: paint opaque and leave the fade to the caller (a frame fades as one piece).
  UnitPainter(Painter& p, const UnitLook& look, bool wholeFade = false)
      : _p(p), _look(look), _rig(MakeRig(look)), _c(SideColors(look.side)), _tier(Tier(std::clamp(look.level, 1, 10))) {
    if (wholeFade) {
      // The real opacity moves to _fade for the caller to apply, and the rig keeps 1 or 0. The 0
      // still lets Draw skip a unit that has faded out completely.
      _fade = _rig.opacity;
      _rig.opacity = _fade > 0.0f ? 1.0f : 0.0f;
    }
    // More than either kind of unit collects, so the list does not move in memory while parts are
    // being added.
    _parts.reserve(64);
  }

  // Stays 1 unless the painter was made with wholeFade, so it must not be used as the pose's
  // opacity otherwise.
  float Fade() const { return _fade; }

  void Draw() {
    // A unit that cannot be seen leaves nothing behind, not even its ground shadow.
    if (_rig.opacity <= 0.0f || _rig.shrink <= 0.01f) return;
    GroundShadow();
    if (_look.kind == UnitKind::Fighter) {
      Fighter();
    } else {
      Archer();
    }
    // The calls above have queued the body; this is where it reaches the painter, on top of what
    // they painted directly.
    Flush();
  }

 private:
  // One piece of the body, waiting in the list with its position already worked out.
  struct Part {
    Shape shape;
    Paint paint;
    float ink;  // inner ink rim width (0: none)
    bool silhouette;
    std::vector<std::pair<Shape, Paint>> details;  // drawn atop the part
  };

  // Upper-body transform: bob, lean, fall, shrink.
  Shape Up(Shape s) const { return Whole(Translated(std::move(s), {0, _rig.bob})); }
  // The order matters: the turn is about the feet, so it must come before the slide, and the
  // shrink is about a fixed point 50 above the feet. At the end of a death the body has turned 88
  // degrees to the left and then moved 56 right and about 40 up.
  Shape Whole(Shape s) const {
    float angle = _rig.lean + _rig.fall;
    if (angle != 0.0f) s = Rotated(std::move(s), kUnitFeet, angle);
    if (_rig.fallShift != 0.0f) s = Translated(std::move(s), {_rig.fallShift, -0.72f * _rig.fallShift});
    if (_rig.shrink != 1.0f) s = Scaled(std::move(s), {kUnitFeet.x, kUnitFeet.y - 50}, _rig.shrink);
    return s;
  }
  // Leaves out the bob, so feet stay on the ground while the upper body rises and sinks.
  Shape Low(Shape s) const { return Whole(std::move(s)); }

  // The reference points into the list. Add a part's details straight away, before the next part
  // is added, and do not keep the reference.
  Part& Add(Shape s, Paint paint, float ink = 2.5f, bool silhouette = true) {
    _parts.push_back(Part{std::move(s), paint, ink, silhouette, {}});
    return _parts.back();
  }
  static void Detail(Part& part, Shape s, Paint paint) { part.details.emplace_back(std::move(s), paint); }

  void GroundShadow() {
    // 0 when standing and 1 when fully down. At 1 the shadow is half as long again (36 becomes
    // 54), and its centre ends 6 pixels left of the feet (56 - 62), below the lying body.
    float lying = _rig.fall / -Rad(88);
    float k = _rig.shrink * (1.0f + 0.5f * lying);
    _p.Fill(Ellipse({kUnitFeet.x + _rig.fallShift - 62.0f * lying, kUnitFeet.y}, 36 * k, 8 * k),
            Solid(WithAlpha(kInk, static_cast<uint8_t>(70 * _rig.opacity))), BlendOp::Over, 2);
  }

  void Flush() {
    float op = _rig.opacity;
    // All the wide outlines go first, so they merge into one contour and none of them covers a
    // neighbour's colour. Parts inside the figure are left out by their silhouette flag.
    for (const Part& part : _parts) {
      if (part.silhouette) _p.Fill(Grow(part.shape, 4.5f), Solid(kInk), BlendOp::Over, 0, op);
    }
    // Later parts cover earlier ones, and their narrower ink rim separates them from what lies
    // behind.
    for (const Part& part : _parts) {
      if (part.ink > 0) _p.Fill(Grow(part.shape, part.ink), Solid(kInk), BlendOp::Over, 0, op);
      _p.Fill(part.shape, part.paint, BlendOp::Over, 0, op);
      // Atop limits a detail to pixels already painted, not to its own part. A detail that sticks
      // out of its part would also mark the body parts behind it.
      for (const auto& [s, paint] : part.details) _p.Fill(s, paint, BlendOp::Atop, 0, op);
    }
    if (_rig.flash > 0) {
      // Reading the first part requires a list that is not empty, which holds because both kinds
      // of unit add legs. One union gets one white coat; whitening the parts singly would make the
      // overlaps brighter.
      Shape all = _parts.front().shape;
      for (size_t i = 1; i < _parts.size(); ++i) all = Union(all, _parts[i].shape);
      _p.Fill(Grow(all, 4.5f), Solid(WithAlpha(kWhite, static_cast<uint8_t>(230 * _rig.flash))), BlendOp::Atop);
    }
    _parts.clear();
  }

  // Legs and boots: hips at hipY, feet on the ground.
  void Legs(float hipL, float hipR, float hipY, float r, Rgba boot) {
    float fy = kUnitFeet.y - 6;
    Vec2 lf{hipL - 2 + _rig.leftStep, fy - _rig.leftLift}, rf{hipR + 2 + _rig.rightStep, fy - _rig.rightLift};
    // The hips take half of the bob, between a body that moves fully and feet that do not, so the
    // legs stretch and shorten without coming loose.
    Vec2 lh{hipL, hipY + _rig.bob * 0.5f}, rh{hipR, hipY + _rig.bob * 0.5f};
    // The left leg and boot are added first, so the right ones pass in front when the legs cross.
    Add(Low(Capsule(lh, lf, r)), Solid(_c.trouser));
    Add(Low(Ellipse({lf.x + 3, lf.y + 3}, r + 3.5f, r * 0.8f)), VGrad(lf.y - 4, lf.y + 8, Lighten(boot, 0.2f), boot));
    Add(Low(Capsule(rh, rf, r)), Solid(_c.trouser));
    Add(Low(Ellipse({rf.x + 3, rf.y + 3}, r + 3.5f, r * 0.8f)), VGrad(rf.y - 4, rf.y + 8, Lighten(boot, 0.2f), boot));
  }

  // Eyes, brows and mouth on a face centred at h looking right.
  void Face(Part& head, Vec2 h, float r) {
    // Both eyes are placed by the head's radius and shifted to the right, which turns the face.
    // With centre (92, 70) and radius 29 they are near (91, 76) and (109, 76).
    Vec2 e1{h.x - 1, h.y + r * 0.22f}, e2{h.x + r * 0.58f, h.y + r * 0.2f};
    if (_rig.dead) {
      for (Vec2 e : {e1, e2}) {
        // Two crossed strokes replace the eye when the unit is dead.
        Detail(head, Up(Capsule(e + Vec2{-4, -4}, e + Vec2{4, 4}, 1.8f)), Solid(kInk));
        Detail(head, Up(Capsule(e + Vec2{-4, 4}, e + Vec2{4, -4}, 1.8f)), Solid(kInk));
      }
    } else {
      for (Vec2 e : {e1, e2}) {
        Detail(head, Up(Ellipse(e, 3.8f, 5.2f)), Solid(kInk));
        Detail(head, Up(Circle(e + Vec2{-1.2f, -2.0f}, 1.6f)), Solid(kWhite));
      }
    }
    Detail(head, Up(Ellipse({h.x - 12, h.y + r * 0.52f}, 5, 3)), Solid(Hex(0xFF7F8A, 110)));
    Detail(head, Up(Ellipse({h.x + r * 0.82f, h.y + r * 0.5f}, 4, 3)), Solid(Hex(0xFF7F8A, 110)));
    Vec2 m{h.x + r * 0.32f, h.y + r * 0.55f};
    if (_look.side == UnitSide::Enemy) {
      // Angry brows slanting down to the nose and a frown.
      Detail(head, Up(Capsule(e1 + Vec2{-5, -9}, e1 + Vec2{4, -6}, 2.2f)), Solid(kInk));
      Detail(head, Up(Capsule(e2 + Vec2{-4, -6}, e2 + Vec2{5, -9}, 2.2f)), Solid(kInk));
      // This arc is centred on 0 degrees, the top of its circle, so it bends down at the ends. The
      // player's mouth below is centred on 180, the bottom, and smiles. A dead enemy keeps its
      // frown, while a dead player has no mouth.
      Detail(head, Up(Arc(m + Vec2{0, 5}, 5, 2.4f, Rad(-50), Rad(100))), Solid(kInk));
    } else if (!_rig.dead) {
      Detail(head, Up(Arc(m + Vec2{0, -3}, 5, 2.4f, Rad(130), Rad(100))), Solid(kInk));
    }
  }

  // The level within its tier: 1, 2 or 3 (0 at 10, which wears a crown). Each rank adds to
  // the kit as well as a chevron down the chest, so every merge shows on the unit itself: the
  // second a shoulder guard, the third a cape (a Fighter) or a scarf (an Archer).
  int Rank() const { return _look.level >= 10 ? 0 : (std::clamp(_look.level, 1, 9) - 1) % 3 + 1; }

  void RankChevrons(Vec2 top) {
    int rank = Rank();
    for (int i = 0; i < rank; ++i) {
      // Level 6 has rank 3 and so three marks 7.5 apart; on a fighter they start at y 103, 110.5
      // and 118. The first one is gold and the rest white.
      float y = top.y + 7.5f * static_cast<float>(i);
      Shape chevron = Union(Capsule({top.x - 8, y}, {top.x, y + 5}, 2.2f), Capsule({top.x, y + 5}, {top.x + 8, y}, 2.2f));
      Add(Up(chevron), Solid(i == 0 ? kGoldLight : kWhite), 1.6f, false);
    }
  }

  // ---------------------------------------------------------------------------- Fighter
  void Fighter() {
    // Parts are added from back to front: cape, legs, body, sword, arm, head, shield, shoulder
    // guard. Moving a block changes what covers what.
    Material metal = Metal(_tier), trim = Trim(_tier);
    if (Rank() >= 3) {
      // A cape in the side's colour, flowing back from the shoulders.
      Part& cape = Add(Up(Polygon({{70, 94}, {108, 94}, {100, 146}, {44, 150}, {52, 120}})),
                       VGrad(94, 150, _c.main, Darken(_c.dark, 0.2f)));
      Detail(cape, Up(Capsule({70, 96}, {52, 146}, 2.5f)), Solid(WithAlpha(kWhite, 70)));
    }
    Legs(78, 102, 134, 8.5f, kBoot);
    if (_tier == 3) {
      // Painted directly, so the glow ends up behind the cape and legs although they were added
      // before it. For the same reason it has to include the opacity itself.
      _p.Fill(Up(Circle({90, 100}, 52)), Solid(WithAlpha(kGoldLight, static_cast<uint8_t>(110 * _rig.opacity))), BlendOp::Over,
              16);
    }
    // Torso: tunic, chest plate, belt.
    Part& torso = Add(Up(RoundRect(58, 94, 64, 46, 20)), VGrad(94, 140, _c.main, _c.dark));
    Detail(torso, Up(RoundRect(64, 98, 52, 30, 13)),
           _tier == 0 ? VGrad(98, 128, kLeather, kLeatherDark) : VGrad(98, 128, metal.light, metal.dark));
    Detail(torso, Up(Ellipse({80, 106}, 8, 5)), Solid(WithAlpha(kWhite, 110)));
    Detail(torso, Up(Rect(58, 126, 64, 7)), Solid(kLeatherDark));
    Detail(torso, Up(RoundRect(84, 124, 13, 11, 3)), Solid(trim.mid));
    RankChevrons({101, 103});
    // Sword arm and sword.
    Vec2 shoulder{112, 104}, hand{122, 118};
    float a = _rig.weapon;
    // The fist moves 2 pixels in the sword's direction, so the arm follows the swing slightly.
    hand = hand + AngleDir(a) * 2.0f;
    if (_rig.trail > 0) {
      // The trail spans from the raised position at -45 degrees to the sword's present angle, so
      // it grows with the strike to 170 degrees. Taking the smaller and larger angle keeps the
      // sweep from being negative.
      float from = std::min(Rad(-45), a), to = std::max(Rad(-45), a);
      _p.Fill(Up(Arc(hand, 40, 16, from, to - from)),
              Solid(WithAlpha(kWhite, static_cast<uint8_t>(150 * _rig.trail * _rig.opacity))), BlendOp::Over, 4);
    }
    // The sword precedes the arm and hand, so the fist closes over the grip.
    Sword(hand, a, metal, trim);
    Add(Up(Capsule(shoulder, hand, 7.5f)), Solid(_c.main));
    Add(Up(Circle(hand, 7)), Solid(kSkin));

    // Head and helmet.
    Vec2 h{92, 70};
    float hr = 29;
    Part& head = Add(Up(Circle(h, hr)), Radial({h.x + 6, h.y + 2}, hr * 1.4f, kSkin, kSkinShade));
    Face(head, h, hr);
    Helmet(h, hr, metal, trim);
    // Shield in front.
    Shield({66, 117}, 23, metal, trim);
    if (Rank() >= 2) {
      // A shoulder guard over the sword arm, in the tier's metal (the side's colour at the
      // first), with a trim band and a rivet.
      Part& guard = Add(Up(Intersect(Ellipse({115, 106}, 17, 14), Rect(96, 90, 38, 20))),
                        _tier == 0 ? VGrad(92, 110, _c.light, _c.dark) : VGrad(92, 110, metal.light, metal.dark));
      Detail(guard, Up(Rect(96, 104, 38, 4)), Solid(trim.mid));
      Detail(guard, Up(Circle({115, 97}, 2.6f)), Solid(trim.light));
    }
  }

  // Everything is laid out as if the sword pointed straight up from the hand, then turned about
  // the hand and moved with the upper body.
  void Sword(Vec2 hand, float a, const Material& metal, const Material& trim) {
    auto rot = [&](Shape s) { return Up(Rotated(std::move(s), hand, a)); };
    // The sword grows by 3 with each tier, from 52 to 61.
    float len = 52.0f + 3.0f * _tier;
    Shape blade = Polygon({{hand.x - 5, hand.y - 10},
                           {hand.x + 5, hand.y - 10},
                           {hand.x + 4, hand.y - len + 6},
                           {hand.x, hand.y - len},
                           {hand.x - 4, hand.y - len + 6}});
    if (_tier == 3) {
      _p.Fill(rot(blade), Solid(WithAlpha(kGoldLight, static_cast<uint8_t>(160 * _rig.opacity))), BlendOp::Over, 8);
    }
    Part& b = Add(rot(blade), Linear({hand.x - 5, 0}, {hand.x + 5, 0}, metal.light, metal.dark));
    Detail(b, rot(Rect(hand.x - 1, hand.y - len + 8, 2, len - 18)), Solid(WithAlpha(kWhite, 160)));
    Add(rot(Capsule({hand.x - 11, hand.y - 8}, {hand.x + 11, hand.y - 8}, 3.8f)),
        VGrad(hand.y - 12, hand.y - 4, trim.light, trim.dark));
    Add(rot(Circle({hand.x, hand.y + 8}, 4.5f)), Solid(trim.mid));
  }

  void Helmet(Vec2 h, float hr, const Material& metal, const Material& trim) {
    // The rectangle keeps the part of the circle above h.y - 4. The face below stays free, and the
    // cut edge is where the brim goes.
    Shape dome = Intersect(Circle({h.x, h.y - 1}, hr + 3), Rect(h.x - 40, h.y - 40, 80, 36));
    if (_tier == 0) {
      Part& cap = Add(Up(dome), VGrad(h.y - 34, h.y - 4, kWoodLight, kLeather));
      Detail(cap, Up(Rect(h.x - 40, h.y - 10, 80, 6)), Solid(kLeatherDark));
      // The first tier wears a plain cap and gets none of the brim, nose guard, plume or crown
      // below.
      return;
    }
    if (_tier >= 2) {
      // Plume in the side's colour.
      Shape plume = Union(Circle({h.x - 6, h.y - hr - 6}, 10),
                          Union(Circle({h.x - 18, h.y - hr - 2}, 9), Circle({h.x + 6, h.y - hr - 4}, 8)));
      // Added before the helmet, which then covers the lower part of the plume.
      Add(Up(plume), VGrad(h.y - hr - 18, h.y - hr + 6, _c.light, _c.main));
    }
    Part& helm = Add(Up(dome), VGrad(h.y - 34, h.y - 4, metal.light, metal.dark));
    Detail(helm, Up(Ellipse({h.x - 6, h.y - 20}, 9, 5)), Solid(WithAlpha(kWhite, 150)));
    Add(Up(RoundRect(h.x - hr - 4, h.y - 8, 2 * hr + 8, 8, 4)), VGrad(h.y - 8, h.y, trim.light, trim.dark));
    Add(Up(Capsule({h.x + 8, h.y - 4}, {h.x + 8, h.y + 9}, 3.2f)), Solid(metal.mid));
    if (_tier == 3) Crown({h.x, h.y - hr - 2});
  }

  // Used by both kinds of unit at the top tier. base is near the lower edge: the crown reaches 4
  // below it and 16 above.
  void Crown(Vec2 base) {
    Shape crown = Polygon({{base.x - 16, base.y + 4},
                           {base.x - 18, base.y - 12},
                           {base.x - 8, base.y - 4},
                           {base.x, base.y - 16},
                           {base.x + 8, base.y - 4},
                           {base.x + 18, base.y - 12},
                           {base.x + 16, base.y + 4}});
    Part& c = Add(Up(crown), VGrad(base.y - 16, base.y + 4, kGoldLight, kGoldDark));
    Detail(c, Up(Circle({base.x, base.y - 2}, 3)), Solid(Hex(0xFF3D7F)));
  }

  void Shield(Vec2 c, float r, const Material& metal, const Material& trim) {
    (void)metal;
    Part& s = Add(Up(Circle(c, r)), VGrad(c.y - r, c.y + r, trim.light, trim.dark));
    // A face 5 smaller than the disc leaves a trim rim; with radius 23 that rim runs from 18 to
    // 23.
    Detail(s, Up(Circle(c, r - 5)), VGrad(c.y - r, c.y + r, _c.light, _c.main));
    if (_look.side == UnitSide::Player) {
      Detail(s, Up(Grow(Star(c, 10, 4.5f, 5), 1)), Solid(kWhite));
    } else {
      Detail(
          s,
          Up(Polygon(
              {{c.x - 9, c.y - 7}, {c.x, c.y - 1}, {c.x + 9, c.y - 7}, {c.x + 6, c.y + 8}, {c.x, c.y + 3}, {c.x - 6, c.y + 8}})),
          Solid(kWhite));
    }
    Detail(s, Up(Arc(c, r - 3, 3, Rad(-80), Rad(60))), Solid(WithAlpha(kWhite, 160)));
    if (_tier >= 1) {
      // Four rivets on the diagonals (45, 135, 225 and 315 degrees). At 2.5 inside the edge they
      // sit in the middle of the 5 pixel rim.
      for (int i = 0; i < 4; ++i) Detail(s, Up(Circle(c + AngleDir(Rad(45.0f + 90.0f * i)) * (r - 2.5f), 1.8f)), Solid(kWhite));
    }
  }

  // ---------------------------------------------------------------------------- Archer
  void Archer() {
    Material trim = Trim(_tier);
    Rgba bowWood = _tier >= 3 ? kGold : (_tier == 2 ? Hex(0x8A4F2A) : kWood);
    // Cape and quiver behind.
    Add(Up(Polygon({{74, 98}, {108, 98}, {116, 148}, {64, 148}})), VGrad(98, 148, _c.dark, Darken(_c.dark, 0.25f)));
    // Cape, quiver and arrow ends come first because they hang on the back and the body has to
    // cover them.
    Shape quiver = Rotated(RoundRect(60, 84, 16, 46, 6), {68, 106}, Rad(-22));
    Add(Up(quiver), VGrad(84, 130, kLeather, kLeatherDark));
    for (int i = 0; i < 3; ++i) {
      Vec2 tip{58.0f + i * 6.0f, 80.0f - i * 2.0f};
      Add(Up(Polygon({{tip.x, tip.y - 10}, {tip.x + 5, tip.y}, {tip.x - 5, tip.y}})), Solid(i == 1 ? kWhite : _c.light), 1.5f);
    }
    Legs(82, 98, 132, 6.5f, kLeatherDark);
    if (Rank() >= 3) {
      // A scarf in the side's light colour, its ends flying back.
      Add(Up(Polygon({{80, 96}, {92, 100}, {60, 122}, {50, 114}})), VGrad(96, 122, _c.light, _c.main), 2.0f);
    }
    if (_tier == 3) {
      _p.Fill(Up(Circle({90, 100}, 50)), Solid(WithAlpha(kGoldLight, static_cast<uint8_t>(110 * _rig.opacity))), BlendOp::Over,
              16);
    }
    Part& torso = Add(Up(RoundRect(70, 96, 40, 44, 14)), VGrad(96, 140, _c.main, _c.dark));
    Detail(torso, Up(Capsule({74, 100}, {106, 134}, 3.5f)), Solid(kLeatherDark));
    Detail(torso, Up(Rect(70, 126, 40, 6)), Solid(kLeatherDark));
    Detail(torso, Up(RoundRect(86, 124, 9, 10, 2)), Solid(trim.mid));
    if (_tier >= 1) Detail(torso, Up(Rect(70, 134, 40, 6)), Solid(trim.mid));
    // Head in a hood.
    Vec2 h{92, 72};
    float hr = 25;
    Shape hoodOuter = Union(Circle(h, hr + 7), Polygon({{h.x - 30, h.y - 6}, {h.x - 4, h.y - 30}, {h.x - 48, h.y - 30}}));
    Part& hood = Add(Up(hoodOuter), VGrad(h.y - 34, h.y + 30, _c.main, _c.dark));
    Detail(hood, Up(Ellipse({h.x - 14, h.y - 18}, 10, 6)), Solid(WithAlpha(kWhite, 60)));
    // The archer wears its marks on the hood. The face is added afterwards and lies over them
    // where the two meet.
    RankChevrons({h.x - 14, h.y - 26});
    Vec2 fc{h.x + 8, h.y + 6};
    // The face lies within the hood, so it takes no part in the outer outline and has just its own
    // rim.
    Part& face = Add(Up(Ellipse(fc, 21, 21)), Radial({fc.x + 4, fc.y}, 30, kSkin, kSkinShade), 2.0f, false);
    // The overlap of two circles darkens the upper part of the face like the hood's shadow. Face
    // draws its features after it, so eyes and brows stay visible.
    Detail(face, Up(Intersect(Circle({fc.x, fc.y - 20}, 20), Ellipse(fc, 21, 21))), Solid(_c.dark));
    Face(face, {fc.x - 2, fc.y - 2}, 22);
    if (_tier >= 1) Add(Up(Arc(fc, 22, 4, Rad(-90), Rad(180))), Solid(trim.mid), 1.5f, false);
    if (_tier >= 2)
      Add(Up(Capsule({h.x - 20, h.y - 22}, {h.x - 40, h.y - 44}, 4)), VGrad(h.y - 44, h.y - 20, kWhite, _c.light), 1.5f);
    if (_tier == 3) Crown({h.x + 4, h.y - hr - 6});
    // Bow, string, arrow and arms.
    Vec2 bc{104, 112};
    float br = 31;
    // The bow is an arc about bc from 22 to 158 degrees, bulging to the right. Its tips are near
    // (116, 83) and (116, 141), the resting string is the straight line between them, and the grip
    // is at 90 degrees, (135, 112).
    Vec2 top = bc + AngleDir(Rad(22)) * br, bottom = bc + AngleDir(Rad(158)) * br;
    Vec2 rest{(top.x + bottom.x) * 0.5f, bc.y};
    // A full draw pulls the middle of the string 24 to the left, from about x 116 to 92.
    Vec2 pull = rest + Vec2{-24.0f * _rig.weapon, 0};
    Vec2 grip = bc + AngleDir(Rad(90)) * br;
    Add(Up(Capsule({78, 104}, grip, 6)), Solid(_c.main));
    Part& bow = Add(Up(Arc(bc, br, 6.5f, Rad(22), Rad(136))), VGrad(bc.y - br, bc.y + br, Lighten(bowWood, 0.25f), bowWood));
    (void)bow;
    Add(Up(Circle(grip, 5.5f)), Solid(kSkin));
    // Two straight pieces meet at the pulled point; with no pull they form one line. The string
    // has no ink, which would be thicker than the string itself.
    Add(Up(Union(Capsule(top, pull, 1.2f), Capsule(pull, bottom, 1.2f))), Solid(Hex(0xF4F0E6)), 0.0f, false);
    // The arrow shows while the string is being drawn and held, and disappears at the release. Its
    // flight is not drawn here.
    if (_look.pose == UnitPose::Attack && !_rig.released && _rig.weapon > 0.02f) {
      Vec2 head{pull.x + 50, pull.y};
      Add(Up(Capsule(pull, head, 1.8f)), Solid(kWoodLight), 1.2f);
      Add(Up(Polygon({{head.x + 9, head.y}, {head.x - 1, head.y - 5}, {head.x - 1, head.y + 5}})), Solid(kSteel), 1.5f);
      Add(Up(Polygon({{pull.x, pull.y}, {pull.x + 9, pull.y - 5}, {pull.x + 12, pull.y}, {pull.x + 9, pull.y + 5}})),
          Solid(_c.light), 1.2f);
    }
    // During an attack the hand holds the string, and after the release it stays at the string's
    // resting place. In other poses it hangs a little behind and below that point.
    Vec2 drawHand = _look.pose == UnitPose::Attack ? pull : Vec2{rest.x - 6, rest.y + 8};
    Add(Up(Capsule({84, 106}, drawHand, 5.5f)), Solid(_c.main));
    Add(Up(Circle(drawHand, 5)), Solid(kSkin));
    if (Rank() >= 2) {
      // A shoulder guard over the drawing arm, and a bracer on the bow arm.
      Part& guard = Add(Up(Intersect(Ellipse({86, 104}, 13, 10), Rect(70, 90, 32, 17))), VGrad(94, 107, trim.light, trim.dark));
      Detail(guard, Up(Rect(74, 102, 24, 2.5f)), Solid(WithAlpha(kInk, 120)));
      // The middle of the bow arm, between its shoulder end (78, 104) and the grip, about (106.5,
      // 108).
      Vec2 mid = Vec2{(78 + grip.x) * 0.5f, (104 + grip.y) * 0.5f};
      Add(Up(Capsule(mid + Vec2{-4, -1}, mid + Vec2{5, 1}, 6.5f)), VGrad(mid.y - 6, mid.y + 6, kLeather, kLeatherDark), 1.8f);
    }
  }

  Painter& _p;
  UnitLook _look;
  Rig _rig;
  Colors _c;
  int _tier;
  // Opacity handed to the caller when the frame is to fade as one piece.
  float _fade = 1.0f;
  std::vector<Part> _parts;
};

}  // namespace

// Draws with the painter's current transform and does not mirror the enemy. Parts fade one by one
// here, so overlapping ones show through each other while a unit is dying.
void PaintUnit(Painter& p, const UnitLook& look) { UnitPainter(p, look).Draw(); }

Image MakeUnitFrame(const UnitLook& look, int heightPx) {
  // The frame is square, and sizes outside 1..4096 are brought into that range, so zero or a
  // negative height still gives a one-pixel image.
  int size = std::clamp(heightPx, 1, 4096);
  Painter p(size, size);
  float k = static_cast<float>(size) / kUnitFrameH;
  // The enemy faces the other way.
  if (look.side == UnitSide::Enemy) {
    // Negative x scale plus a shift by the full width maps x to size - k * x, so the left edge of
    // the design lands on the right of the image. The drawing code itself stays the same for both
    // sides.
    p.SetTransform(-k, k, {static_cast<float>(size), 0});
  } else {
    p.SetTransform(k, k, {0, 0});
  }
  UnitPainter unit(p, look, true);
  unit.Draw();
  // The fade comes after everything is painted, so the unit and its ground shadow turn transparent
  // together and hidden parts do not shine through.
  if (unit.Fade() < 1.0f) p.Fade(unit.Fade());
  return p.ToImage();
}

}  // namespace content::art
