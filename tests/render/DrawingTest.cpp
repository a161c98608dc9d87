// Units, rooms and HUD objects drawn from plain parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/render/Canvas.h"
#include "app/render/HudDrawing.h"
#include "app/render/RoomDrawing.h"
#include "app/render/UnitDrawing.h"
#include "app/scene/UnitFrames.h"
#include "content/visuals/Palette.h"
#include "tests/render/TestEnvironment.h"

using app::Canvas;
using app::Rgba;
using app::UnitKind;
using app::UnitPose;
using app::UnitSide;
namespace pal = content::art::palette;

namespace {

// Paints units, room floors, health bars, coins, orbs and wheels into offscreen canvases and reads
// the pixels back. Each canvas starts as one flat green, so a pixel of another colour was painted
// by the drawing under test. Some checks sample single pixels whose place is worked out from the
// drawing's own parameters; others compare whole frames, pixel by pixel, against a second drawing.
constexpr Rgba kBack{90, 160, 90, 255};

std::unique_ptr<Canvas> Make(int w, int h) {
  auto c = Canvas::CreateOffscreen(w, h);
  c->Clear(kBack);
  return c;
}

// A camera 10 units up and 8 behind the origin, pitched 38 degrees down, 50 degree vertical
// field of view, over a w x h canvas.
app::FloorProjection TestProjection(int w, int h) {
  // The sizes are captured by value, so the returned function stays usable after this call has
  // ended.
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  return [fw, fh](float x, float z) {
    const float camY = 10.0f, camZ = -8.0f;
    const float pitch = 38.0f * engine::kDeg2Rad;
    // Focal length in pixels: half the canvas height over the tangent of half the field of view. A
    // height of 480 gives 240 / 0.466, about 515.
    const float f = (fh * 0.5f) / std::tan(25.0f * engine::kDeg2Rad);
    float ry = -camY, rz = z - camZ;
    // Rotates the camera-relative floor point by the pitch into depth (zc) and height (yc). The
    // origin has ry = -10 and rz = 8, so zc is about 12.46 and yc about -2.95; on a 270 x 480
    // canvas it lands near (135, 362).
    float zc = -ry * std::sin(pitch) + rz * std::cos(pitch);
    float yc = ry * std::cos(pitch) + rz * std::sin(pitch);
    // Points level with the camera or behind it would divide by zero or come out mirrored, so the
    // depth is held just in front of it.
    zc = std::max(zc, 0.05f);
    // Canvas rows grow downwards, so height is subtracted while x is added.
    return engine::Vec2{fw * 0.5f + f * x / zc, fh * 0.5f - f * yc / zc};
  };
}

// Indexes b by a's length, so both frames must come from canvases of the same size.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

TEST(DrawUnit, ShowsTheUnitWithItsLevelBadge) {
  auto c = Make(200, 200);
  app::DrawUnit(*c, 100, 170, 1.0f, UnitKind::Fighter, 7, UnitSide::Player, UnitPose::Idle, 0);
  auto one = c->ReadPixels();
  int painted = 0;
  // The packed form of kBack, red in the highest byte: 0x5A is 90 and 0xA0 is 160. The two must be
  // changed together.
  for (uint32_t p : one) painted += p != 0x5AA05AFFu;
  EXPECT_GT(painted, 3000);
  // The badge sits up and to the left of the head, in the player's blue beside the digit.
  Rgba badge = c->ReadPixel(100 - 34 - 7, 170 - 112);
  EXPECT_EQ(badge, pal::kPlayer) << int(badge.r) << "," << int(badge.g) << "," << int(badge.b);

  c->Clear(kBack);
  app::DrawUnit(*c, 100, 170, 1.0f, UnitKind::Fighter, 8, UnitSide::Player, UnitPose::Idle, 0);
  EXPECT_GT(Differing(one, c->ReadPixels()), 50);  // another number on the badge, another look
  c->Clear(kBack);
  app::DrawUnit(*c, 100, 170, 1.0f, UnitKind::Fighter, 7, UnitSide::Enemy, UnitPose::Idle, 0);
  // The same badge pixel as above, (59, 58), now has to carry the other side's colour.
  EXPECT_EQ(c->ReadPixel(100 - 34 - 7, 170 - 112), pal::kEnemy);
}

TEST(DrawUnit, SharesFramesAcrossNearbyScalesAndPhases) {
  auto c = Make(200, 200);
  app::DrawUnit(*c, 100, 170, 1.0f, UnitKind::Archer, 2, UnitSide::Enemy, UnitPose::Walk, 0.01f);
  size_t textures = c->CacheStats().textures;
  app::DrawUnit(*c, 60, 150, 1.004f, UnitKind::Archer, 2, UnitSide::Enemy, UnitPose::Walk, 1.02f);  // wraps to 0.02
  // An unchanged count means the second draw added no texture, though its place, scale and phase
  // all differ a little from the first.
  EXPECT_EQ(c->CacheStats().textures, textures);
  // Bad input draws nothing and does not throw.
  float nan = std::numeric_limits<float>::quiet_NaN();
  auto before = c->ReadPixels();
  app::DrawUnit(*c, nan, 10, 1, UnitKind::Fighter, 1, UnitSide::Player, UnitPose::Idle, 0);
  app::DrawUnit(*c, 10, 10, -1, UnitKind::Fighter, 1, UnitSide::Player, UnitPose::Idle, 0);
  app::DrawUnit(*c, 100, 170, 1, UnitKind::Fighter, 99, UnitSide::Player, UnitPose::Death, nan);
  EXPECT_NE(c->ReadPixels(), before);  // the last one clamps to level 10 at phase 0
}

// The frames of a look no unit has shown for a while are freed; those on show stay.
TEST(DrawUnit, FramesOfLooksNoLongerShownAreFreed) {
  using content::art::UnitLook;
  const UnitLook gone{UnitKind::Archer, UnitSide::Enemy, 3, UnitPose::Walk, 0.1f};
  const UnitLook shown{UnitKind::Fighter, UnitSide::Player, 2, UnitPose::Idle, 0.1f};
  auto alone = Make(200, 200);
  app::scene::UnitFrames only;
  // A set that has only ever drawn the shown look gives the byte count the other set must come
  // down to.
  only.Draw(*alone, 100, 170, 120, 120, shown);
  ASSERT_GT(only.textureBytes(), 0u);

  auto c = Make(200, 200);
  app::scene::UnitFrames frames;
  frames.Draw(*c, 60, 170, 120, 120, gone);
  // Runs one pass more than kFramesKept. After pass kFramesKept - 1 the old look must still be
  // held, and after the last pass it must be gone, which pins its release to a single pass.
  for (uint64_t i = 0; i <= Canvas::kFramesKept; ++i) {
    c->Clear(kBack);
    frames.Draw(*c, 100, 170, 120, 120, shown);
    if (i == Canvas::kFramesKept - 1) {
      EXPECT_GT(frames.textureBytes(), only.textureBytes()) << "freed too early";
    }
  }
  // Equality checks both halves at once: a larger total would mean the old look lingers, a smaller
  // one that frames still on show were lost.
  EXPECT_EQ(frames.textureBytes(), only.textureBytes());
}

TEST(DrawRoomFloor, ThemesAndVariantsDifferAndCachingMatches) {
  auto project = TestProjection(270, 480);
  std::vector<std::vector<uint32_t>> frames;
  for (app::RoomTheme t : {app::RoomTheme::Factory, app::RoomTheme::Junk, app::RoomTheme::Park}) {
    for (int v : {0, 5}) {
      auto c = Make(270, 480);
      app::DrawRoomFloor(*c, t, v, project);
      frames.push_back(c->ReadPixels());
      auto cached = Make(270, 480);
      app::DrawRoomFloorCached(*cached, t, v, project, "view");
      // The cached path must match the direct one exactly, so even a rounding difference of one
      // colour step fails.
      EXPECT_EQ(cached->ReadPixels(), frames.back());
    }
  }
  // Three themes with two variants each give six pictures, compared as 15 pairs.
  for (size_t i = 0; i < frames.size(); ++i) {
    for (size_t j = i + 1; j < frames.size(); ++j) EXPECT_GT(Differing(frames[i], frames[j]), 500) << i << " " << j;
  }
}

// A projection that gives no finite point leaves only the floor's plain colour (no
// backdrop, no tile); no projection at all draws nothing.
TEST(DrawRoomFloor, SurvivesABrokenProjection) {
  auto c = Make(100, 100);
  app::DrawRoomFloor(*c, app::RoomTheme::Park, 42, [](float, float) {
    return app::Vec2{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  });
  std::vector<uint32_t> broken = c->ReadPixels();
  ASSERT_FALSE(broken.empty());
  EXPECT_EQ(std::count(broken.begin(), broken.end(), broken.front()), static_cast<std::ptrdiff_t>(broken.size()))
      << "one plain colour";
  EXPECT_NE(c->ReadPixel(50, 50), kBack);
  // The same floor under a working projection shows that colour between its tiles.
  auto good = Make(270, 480);
  app::DrawRoomFloor(*good, app::RoomTheme::Park, 9, TestProjection(270, 480));
  std::vector<uint32_t> drawn = good->ReadPixels();
  EXPECT_GT(std::count(drawn.begin(), drawn.end(), broken.front()), 1000);

  c->Clear(kBack);
  const std::vector<uint32_t> before = c->ReadPixels();
  app::DrawRoomFloor(*c, app::RoomTheme::Junk, -3, {});
  EXPECT_EQ(c->ReadPixels(), before);
}

TEST(Hud, HealthBarFillsItsFraction) {
  auto c = Make(200, 40);
  app::DrawHealthBar(*c, {20, 10, 160, 20}, 0.5f, UnitSide::Player);
  // The bar spans x 20 to 180, so half full ends at 100: 60 lies in the filled part and 140 in the
  // empty one.
  Rgba filled = c->ReadPixel(60, 20), empty = c->ReadPixel(140, 20);
  EXPECT_GT(filled.g, 150);
  EXPECT_LT(empty.g, 60);
  c->Clear(kBack);
  app::DrawHealthBar(*c, {20, 10, 160, 20}, 0.5f, UnitSide::Enemy);
  EXPECT_GT(c->ReadPixel(60, 20).r, 150);
  EXPECT_LT(c->ReadPixel(60, 20).g, 120);
  // The canvas is not cleared here, so the empty bar also has to paint over the red left by the
  // draw before.
  app::DrawHealthBar(*c, {20, 10, 160, 20}, std::numeric_limits<float>::quiet_NaN(), UnitSide::Enemy);
  EXPECT_LT(c->ReadPixel(60, 20).r, 80);  // NaN reads as empty
}

TEST(Hud, CoinSpinsAndOrbGlows) {
  auto c = Make(200, 100);
  app::DrawCoin(*c, {50, 50}, 60, 0);
  app::DrawCoin(*c, {150, 50}, 60, 0.5f);  // edge on
  // Both coins are sampled 15 pixels left of their centres. Face on, the coin covers that point;
  // edge on, it leaves it bare but still paints its centre.
  EXPECT_NE(c->ReadPixel(35, 50), kBack);
  EXPECT_EQ(c->ReadPixel(135, 50), kBack);
  EXPECT_NE(c->ReadPixel(150, 50), kBack);
  c->Clear(kBack);
  app::DrawOrb(*c, {100, 50}, 60);
  Rgba core = c->ReadPixel(100, 55);
  EXPECT_GT(core.g, 150);
  EXPECT_GT(core.b, 120);
  EXPECT_LT(core.r, 150);
}

TEST(Hud, WheelNeedlePointsAtItsAngle) {
  // The needle's tip at 0.4 r along its angle (counter-clockwise from up) is its red.
  for (float deg : {0.0f, 60.0f, 200.0f}) {
    auto c = Make(300, 300);
    app::DrawWheel(*c, {150, 150}, 120, deg);
    float a = deg * engine::kDeg2Rad;
    // Up is angle zero and turning is counter-clockwise, so sine and cosine are both subtracted.
    // At 60 degrees the sample lies near (115, 130), 40 pixels from the centre.
    Rgba tip = c->ReadPixel(static_cast<int>(150 - std::sin(a) * 40), static_cast<int>(150 - std::cos(a) * 40));
    EXPECT_GT(tip.r, 180) << deg;
    EXPECT_LT(tip.g, 140) << deg;
    // The opposite side shows the wheel, not the needle.
    Rgba back = c->ReadPixel(static_cast<int>(150 + std::sin(a) * 40), static_cast<int>(150 + std::cos(a) * 40));
    EXPECT_FALSE(back.r > 180 && back.g < 100 && back.b < 100) << deg;
  }
}
