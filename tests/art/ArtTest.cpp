// The procedural art: sprites, image operations, the painter, unit frames and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/assets/Image.h"
#include "tools/artbake/paint/Painter.h"
#include "tools/artbake/paint/Sounds.h"
#include "tools/artbake/paint/Sprites.h"
#include "tools/artbake/paint/UnitArt.h"

namespace ca = content::art;

namespace {

// Alpha is the lowest byte of a packed pixel. The comparison is strict, so a limit of 254 counts
// only fully opaque pixels.
int CountAlphaAbove(const ca::Image& img, int a) {
  return static_cast<int>(
      std::count_if(img.rgba.begin(), img.rgba.end(), [a](uint32_t p) { return static_cast<int>(p & 0xFF) > a; }));
}

// Share of pixels whose coverage differs clearly between two same-sized images.
double MaskDifference(const ca::Image& a, const ca::Image& b) {
  int diff = 0;
  // The index runs over the first image, so the second must have at least as many pixels. Each
  // comparison adds 0 or 1, and only an alpha step of more than half the range counts, which
  // ignores differences in edge smoothing.
  for (size_t i = 0; i < a.rgba.size(); ++i)
    diff += std::abs(static_cast<int>(a.rgba[i] & 0xFF) - static_cast<int>(b.rgba[i] & 0xFF)) > 128;
  return static_cast<double>(diff) / static_cast<double>(a.rgba.size());
}

// Sums of red and blue over visible pixels.
std::pair<double, double> RedBlue(const ca::Image& img) {
  // These are sums, not averages, so they grow with the visible area. Callers compare red to blue
  // within one frame, where the area cancels out.
  double r = 0, b = 0;
  for (uint32_t p : img.rgba) {
    ca::Rgba c = ca::Rgba::FromPacked(p);
    // Soft edges and translucent pixels are skipped so that only nearly solid paint decides the
    // tint.
    if (c.a < 200) continue;
    r += c.r;
    b += c.b;
  }
  return {r, b};
}

}  // namespace

TEST(Sprites, EveryRequiredSpriteExistsAndIsDrawn) {
  const char* required[] = {"coin",
                            "orb",
                            "chest",
                            "button_green",
                            "button_blue",
                            "button_orange",
                            "button_grey",
                            "panel",
                            "panel_dark",
                            "wheel",
                            "needle",
                            "hand",
                            "health_bar_bg",
                            "health_bar_fill",
                            "lock",
                            "star",
                            "settings_gear",
                            "collection_book",
                            "sound_on",
                            "sound_off",
                            "vibration",
                            "skill_meteor",
                            "skill_heal",
                            "skill_chainlighting",
                            "skill_frostbreath",
                            "skill_invulnerability",
                            "skill_rpg",
                            "skill_armor",
                            "skill_experience",
                            "skill_hpboost",
                            "skill_attack",
                            "skill_cooldown",
                            "skill_gold",
                            "card_fighter",
                            "card_archer",
                            "card_back",
                            "slot_default",
                            "slot_dotted",
                            "cloud",
                            "flying_card"};
  // EXPECT rather than ASSERT, so one run lists every missing name.
  for (const char* name : required) EXPECT_NE(ca::FindSprite(name), nullptr) << name;
  // The second pass covers the whole catalogue, including sprites that are not in the list above.
  for (const ca::SpriteInfo& info : ca::Sprites()) {
    SCOPED_TRACE(std::string(info.name));
    ca::Image img = ca::MakeSprite(info.name);
    ASSERT_EQ(img.w, info.w);
    ASSERT_EQ(img.h, info.h);
    // The lower bound is a twentieth of the area: a 128 by 128 sprite has 16384 pixels and needs
    // more than 819 with alpha above 64. The upper bound asks for at least one pixel that is not
    // fully opaque.
    int total = img.w * img.h;
    // Something solid is drawn, and the sprite is not a filled rectangle.
    EXPECT_GT(CountAlphaAbove(img, 64), total / 20);
    EXPECT_LT(CountAlphaAbove(img, 254), total);
    EXPECT_EQ(img.At(0, 0).a, 0);
    if (!info.slices.Empty()) {
      // Left and right insets must leave at least one column between them to stretch, while top
      // and bottom may use up the full height.
      EXPECT_LT(info.slices.left + info.slices.right, info.w);
      EXPECT_LE(info.slices.top + info.slices.bottom, info.h);  // bars stretch only across
    }
  }
}

TEST(Sprites, AreDeterministicAndScale) {
  // Two separate calls must give identical pixels, so drawing may not depend on call order or on
  // unseeded randomness.
  EXPECT_EQ(ca::MakeSprite("wheel").rgba, ca::MakeSprite("wheel").rgba);
  // The coin is 128 pixels wide, so a scale of 0.5 gives 64.
  ca::Image half = ca::MakeSprite("coin", 0.5f);
  EXPECT_EQ(half.w, 64);
  EXPECT_EQ(half.h, 64);
  // 128 x 0.0001 is about 0.013 pixels; the size is held at 1 instead of falling to an empty
  // image.
  ca::Image tiny = ca::MakeSprite("coin", 0.0001f);
  EXPECT_EQ(tiny.w, 1);
  // An unknown name and a zero width both yield an empty image rather than an error.
  EXPECT_TRUE(ca::MakeSprite("no_such_sprite").Empty());
  EXPECT_TRUE(ca::MakeSpriteSized("coin", 0, 10).Empty());
  // One wide and one tall size, both far from the sprites' own proportions: the result must match
  // the request exactly, for the button with its extra factor and for the coin without one.
  for (auto [w, h] : {std::pair{300, 90}, std::pair{57, 131}}) {
    ca::Image b = ca::MakeSpriteSized("button_green", w, h, 0.8f);
    EXPECT_EQ(b.w, w);
    EXPECT_EQ(b.h, h);
    ca::Image c = ca::MakeSpriteSized("coin", w, h);
    EXPECT_EQ(c.w, w);
    EXPECT_EQ(c.h, h);
  }
}

TEST(Sprites, WheelSectorsCoverTheCircleInOrder) {
  auto s = ca::WheelSectors();
  // ASSERT, because the checks below read the first, second and last sectors.
  ASSERT_EQ(s.size(), 10u);
  // Each sector begins where the one before it ends, so there is neither a gap nor an overlap.
  for (size_t i = 1; i < s.size(); ++i) EXPECT_FLOAT_EQ(s[i].fromDeg, s[i - 1].toDeg);
  // The last sector ends one full turn after the first begins, which closes the circle even though
  // the first does not start at 0.
  EXPECT_FLOAT_EQ(s.back().toDeg - 360.0f, s.front().fromDeg);
  EXPECT_EQ(s[1].multiplier, 5);  // 46.5 .. 82.4
}

TEST(ImageOps, NineSliceKeepsCornersAndFitsSize) {
  ca::Image src = ca::MakeSprite("panel");
  ca::SliceInsets in = ca::FindSprite("panel")->slices;
  ca::Image big = ca::NineSlice(src, in, 500, 300);
  ASSERT_EQ(big.w, 500);
  ASSERT_EQ(big.h, 300);
  // The top corners must be copied pixel for pixel. The left one is matched from column 0, the
  // right one from the right edge: column 500 - right + x of the result against src.w - right + x
  // of the source.
  for (int y = 0; y < in.top; ++y) {
    for (int x = 0; x < in.left; ++x) ASSERT_EQ(big.At(x, y), src.At(x, y));
    for (int x = 0; x < in.right; ++x) ASSERT_EQ(big.At(500 - in.right + x, y), src.At(src.w - in.right + x, y));
  }
  // Smaller than its corners: the corners shrink instead of overlapping.
  ca::Image small = ca::NineSlice(src, in, 40, 30);
  EXPECT_EQ(small.w, 40);
  EXPECT_EQ(small.h, 30);
}

TEST(ImageOps, ResizeDoesNotBleedTransparentPixels) {
  // Red and clear pixels alternate, so each of the two output pixels covers one of both. Alpha
  // averages to about 128, but the colour must stay full red: an average that ignored alpha would
  // mix in the black stored in the clear pixels and give a red of about 128.
  ca::Image img{4, 1, {ca::Hex(0xFF0000).Packed(), 0, ca::Hex(0xFF0000).Packed(), 0}};
  ca::Image r = ca::Resize(img, 2, 1);
  for (int x = 0; x < 2; ++x) {
    EXPECT_EQ(r.At(x, 0).r, 255);
    EXPECT_EQ(r.At(x, 0).g, 0);
    EXPECT_NEAR(r.At(x, 0).a, 128, 1);
  }
  // Enlarging a single pixel has no neighbour to blend with, so its colour must come back
  // unchanged everywhere.
  ca::Image up = ca::Resize(ca::Image{1, 1, {ca::Hex(0x336699).Packed()}}, 5, 3);
  for (uint32_t p : up.rgba) EXPECT_EQ(p, ca::Hex(0x336699).Packed());
}

TEST(Painter, CoverageIsAntiAliasedAndExact) {
  ca::Painter p(64, 64);
  p.Fill(ca::Circle({32, 32}, 20), ca::Solid(ca::Hex(0xFFFFFF)));
  ca::Image img = p.ToImage();
  EXPECT_EQ(img.At(32, 32).a, 255);
  EXPECT_EQ(img.At(2, 2).a, 0);
  // The alpha values, each as a share of 255, add up to the covered area in pixels. For radius 20
  // that is pi x 400, about 1256.6, and the tolerance of 8 is roughly 0.6 % of it.
  double area = 0;
  int partial = 0;
  for (uint32_t px : img.rgba) {
    area += (px & 0xFF) / 255.0;
    partial += (px & 0xFF) > 0 && (px & 0xFF) < 255;
  }
  EXPECT_NEAR(area, 3.14159265 * 400, 8);
  // The circumference is about 126 pixels, so a hard-edged circle with no partial pixels fails
  // clearly.
  EXPECT_GT(partial, 60);  // a smooth rim all round
}

TEST(Painter, AtopAndEraseRespectWhatIsPainted) {
  ca::Painter p(32, 32);
  // The order matters: blue fills the left half, red recolours only what is already painted, then
  // the leftmost 8 columns are cleared. The samples at x 4, 12 and 24 fall into the three
  // resulting bands.
  p.Fill(ca::Rect(0, 0, 16, 32), ca::Solid(ca::Hex(0x0000FF)));
  p.Fill(ca::Rect(0, 0, 32, 32), ca::Solid(ca::Hex(0xFF0000)), ca::BlendOp::Atop);
  p.Fill(ca::Rect(0, 0, 8, 32), ca::Solid(ca::Hex(0)), ca::BlendOp::Erase);
  ca::Image img = p.ToImage();
  EXPECT_EQ(img.At(4, 10).a, 0);                 // erased
  EXPECT_EQ(img.At(12, 10), ca::Hex(0xFF0000));  // recoloured inside
  EXPECT_EQ(img.At(24, 10).a, 0);                // atop adds nothing outside
}

TEST(UnitArt, KindsSidesPosesAndLevelsLookDifferent) {
  using ca::UnitKind, ca::UnitSide, ca::UnitPose;
  // All frames share one size argument, which the pixel-by-pixel comparisons rely on.
  auto frame = [](UnitKind k, UnitSide s, int lv, UnitPose p, float ph) { return ca::MakeUnitFrame({k, s, lv, p, ph}, 120); };
  ca::Image fighter = frame(UnitKind::Fighter, UnitSide::Player, 3, UnitPose::Idle, 0);
  ca::Image archer = frame(UnitKind::Archer, UnitSide::Player, 3, UnitPose::Idle, 0);
  EXPECT_GT(MaskDifference(fighter, archer), 0.04);  // different silhouettes

  auto [pr, pb] = RedBlue(frame(UnitKind::Fighter, UnitSide::Player, 2, UnitPose::Idle, 0));
  auto [er, eb] = RedBlue(frame(UnitKind::Fighter, UnitSide::Enemy, 2, UnitPose::Idle, 0));
  // The enemy must be clearly red, with at least 1.3 times as much red as blue. The player is
  // judged relative to that: if the enemy's blue to red ratio is 0.6, the player's must exceed
  // 0.84.
  EXPECT_GT(er, eb * 1.3);
  EXPECT_GT(pb / pr, 1.4 * (eb / er));

  for (UnitKind k : {UnitKind::Fighter, UnitKind::Archer}) {
    // Limits follow how much of the outline moves: attacking and walking need to change just over
    // 0.5 % of the pixels, while falling and the merge have to change more than 10 %.
    ca::Image idle = frame(k, UnitSide::Player, 5, UnitPose::Idle, 0.25f);
    EXPECT_GT(MaskDifference(idle, frame(k, UnitSide::Player, 5, UnitPose::Attack, 0.5f)), 0.005);
    EXPECT_GT(MaskDifference(idle, frame(k, UnitSide::Player, 5, UnitPose::Death, 0.45f)), 0.1);
    EXPECT_GT(MaskDifference(idle, frame(k, UnitSide::Player, 5, UnitPose::Walk, 0.25f)), 0.005);
    EXPECT_GT(MaskDifference(idle, frame(k, UnitSide::Player, 5, UnitPose::MergeHide, 0.6f)), 0.1);
    // Compares colours as well as outlines, since any differing pixel is enough here.
    EXPECT_NE(frame(k, UnitSide::Player, 1, UnitPose::Idle, 0).rgba, frame(k, UnitSide::Player, 10, UnitPose::Idle, 0).rgba);
    // Gone at the end of death and of the merge.
    EXPECT_EQ(CountAlphaAbove(frame(k, UnitSide::Enemy, 5, UnitPose::Death, 1.0f), 0), 0);
    EXPECT_EQ(CountAlphaAbove(frame(k, UnitSide::Enemy, 5, UnitPose::MergeHide, 1.0f), 0), 0);
  }
  // A lying unit stays inside its frame: nothing on the border rows.
  ca::Image dead = frame(UnitKind::Fighter, UnitSide::Player, 5, UnitPose::Death, 0.5f);
  // An alpha below 8 of 255 is allowed, so a faint soft edge may touch the border but no solid
  // part may be cut off.
  for (int x = 0; x < dead.w; ++x) {
    EXPECT_LT(dead.At(x, 0).a, 8);
    EXPECT_LT(dead.At(x, dead.h - 1).a, 8);
  }
}

// The share of pixels whose colour differs clearly (a channel by more than a quarter).
double ColourDifference(const ca::Image& a, const ca::Image& b) {
  int diff = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    ca::Rgba x = ca::Rgba::FromPacked(a.rgba[i]), y = ca::Rgba::FromPacked(b.rgba[i]);
    // The largest of the four channel differences decides, alpha included, so a pixel that appears
    // or vanishes counts as well as one that is recoloured.
    diff += std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b), std::abs(x.a - y.a)}) > 64;
  }
  return static_cast<double>(diff) / static_cast<double>(a.rgba.size());
}

// Every merge shows on the unit, in more than its chevrons (one more chevron changes 0.2
// to 0.4 % of a frame): each level differs from the level below by a shoulder guard, a cape or
// a scarf, or the next tier's kit.
TEST(UnitArt, EachLevelHasALookOfItsOwn) {
  // Two kinds, two sides and nine steps make 36 comparisons. The level stops at 9 because each
  // step also draws the level above.
  for (ca::UnitKind k : {ca::UnitKind::Fighter, ca::UnitKind::Archer})
    for (ca::UnitSide s : {ca::UnitSide::Player, ca::UnitSide::Enemy})
      for (int lv = 1; lv < 10; ++lv) {
        ca::Image below = ca::MakeUnitFrame({k, s, lv, ca::UnitPose::Idle, 0}, 120);
        ca::Image above = ca::MakeUnitFrame({k, s, lv + 1, ca::UnitPose::Idle, 0}, 120);
        // 0.8 % is twice the most that an extra chevron can change, so a chevron alone cannot
        // pass.
        EXPECT_GT(ColourDifference(below, above), 0.008)
            << (k == ca::UnitKind::Fighter ? "Fighter" : "Archer") << " level " << lv << " to " << lv + 1;
      }
}

TEST(Sounds, EveryClipIsAudibleBoundedAndRepeatable) {
  const char* required[] = {"music_loop", "ambience_factory", "ambience_junk", "ambience_park", "hit", "arrow", "coin", "merge",
                            "click",      "level_up",         "death",         "whoosh"};
  // Equal counts together with the lookups below keep the list complete: a newly added clip fails
  // here until it is listed.
  ASSERT_EQ(ca::SoundNames().size(), std::size(required));
  for (const char* name : required) {
    SCOPED_TRACE(name);
    ca::Sound s = ca::MakeSound(name);
    ASSERT_EQ(s.rate, 44100);
    ASSERT_FALSE(s.samples.empty());
    double sq = 0;
    for (float v : s.samples) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_LE(std::fabs(v), 1.0f);
      // Squares are summed for the root mean square level. A silent clip would satisfy the bounds
      // above, so the level must also exceed 0.01 of full scale.
      sq += static_cast<double>(v) * v;
    }
    EXPECT_GT(std::sqrt(sq / static_cast<double>(s.samples.size())), 0.01);
    // A second call must return the same samples, so any noise in a clip has to come from a fixed
    // seed.
    EXPECT_EQ(s.samples, ca::MakeSound(name).samples);
    // Loops are exempt: they run longer and need not fade out, because their end joins their
    // start.
    if (!ca::SoundLoops(name)) {
      EXPECT_LT(s.Seconds(), 1.5f);
      EXPECT_LT(std::fabs(s.samples.back()), 0.02f);  // ends without a click
    }
  }
  EXPECT_TRUE(ca::MakeSound("nope").samples.empty());
  // Eight seconds at 44100 samples per second are 352800 samples; the tolerance allows about 441
  // either way.
  EXPECT_NEAR(ca::MakeSound("music_loop").Seconds(), 8.0f, 0.01f);
}

TEST(Sounds, LoopsJoinWithoutAJump) {
  for (std::string_view name : ca::SoundNames()) {
    if (!ca::SoundLoops(name)) continue;
    SCOPED_TRACE(std::string(name));
    ca::Sound s = ca::MakeSound(name);
    // The step from the last sample back to the first is an ordinary one: within the 99th
    // percentile of the steps inside the clip.
    std::vector<float> steps;
    // A clip of n samples has n - 1 inner steps. Sorting them lets the seam be judged against the
    // clip's own movement, so a loud clip may have a larger step than a quiet one.
    for (size_t i = 1; i < s.samples.size(); ++i) steps.push_back(std::fabs(s.samples[i] - s.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The index picks the 99th percentile: with 1000 steps it is entry 990, which leaves out the
    // few largest jumps.
    EXPECT_LE(std::fabs(s.samples.front() - s.samples.back()), steps[steps.size() * 99 / 100]);
    EXPECT_GE(s.Seconds(), 4.0f);
  }
}
