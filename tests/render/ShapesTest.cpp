// Shapes read from the baked disc: the areas are the circle's at any radius and sub-pixel
// place, and the canvas's boxes, lines and rings built from them are seamless, symmetric
// and drawn once per pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "app/render/Assets.h"
#include "app/render/Canvas.h"
#include "app/render/ShapeMasks.h"
#include "tests/render/TestEnvironment.h"

namespace {

using app::BoxStyle;
using app::Canvas;
using app::Rgba;
using app::ShapeMasks;

constexpr float kPi = 3.14159265f;
constexpr Rgba kBlack{0, 0, 0, 255};

const ShapeMasks& Masks() {
  static ShapeMasks masks = [] {
    ShapeMasks m;
    const content::art::Image* disc = app::Assets::Get().Sprite("shape_disc");
    if (disc) m.SetDisc(*disc, 126.0f * static_cast<float>(disc->w) / 256.0f);
    return m;
  }();
  return masks;
}

float Sum(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0f); }

TEST(ShapeMasks, DiscAreasAreTheCirclesAtAnySizeAndPlace) {
  ASSERT_TRUE(Masks().Ready()) << "the baked disc did not load";
  // Small (read from a halving), large (the baked picture), beyond it (magnified).
  struct Case {
    float r, cx, cy;
  } cases[] = {{0.75f, 3.3f, 2.6f},   {3.5f, 6.0f, 6.0f}, {10.25f, 12.5f, 12.75f},
               {40.0f, 42.1f, 41.9f}, {126.0f, 130, 130}, {300.0f, 302.5f, 302.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    int size = static_cast<int>(std::ceil(2 * c.cx)) + 1;
    std::vector<float> cov = Masks().Disc({c.cx, c.cy}, c.r, size, size);
    EXPECT_NEAR(Sum(cov), kPi * c.r * c.r, 0.01f * kPi * c.r * c.r + 0.3f);
    for (float v : cov) ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
  }
  // Centred on a pixel corner: mirror images left and right, up and down.
  std::vector<float> cov = Masks().Disc({20, 20}, 13.6f, 40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) {
      EXPECT_NEAR(cov[y * 40 + x], cov[y * 40 + 39 - x], 0.02f) << x << "," << y;
      EXPECT_NEAR(cov[y * 40 + x], cov[(39 - y) * 40 + x], 0.02f) << x << "," << y;
    }
}

TEST(ShapeMasks, RoundRectsHaveTheirAreaAndExactStraightEdges) {
  struct Case {
    float l, t, r, b, radius;
  } cases[] = {{2.25f, 1.5f, 30.75f, 20.0f, 6.5f}, {1, 1, 9, 9, 4}, {0.5f, 0.5f, 40.5f, 12.5f, 0}, {3, 2, 23, 12, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    std::vector<float> cov = Masks().RoundRect(c.l, c.t, c.r, c.b, c.radius, 44, 24);
    float area = (c.r - c.l) * (c.b - c.t) - (4 - kPi) * c.radius * c.radius;
    EXPECT_NEAR(Sum(cov), area, 0.01f * area + 0.3f);
  }
  // A straight edge a quarter into its pixel column covers three quarters of it.
  std::vector<float> cov = Masks().RoundRect(2.25f, 1.5f, 30.75f, 20.0f, 6.5f, 44, 24);
  EXPECT_NEAR(cov[10 * 44 + 2], 0.75f, 1e-4f);
  EXPECT_NEAR(cov[1 * 44 + 15], 0.5f, 1e-4f);
  EXPECT_NEAR(cov[10 * 44 + 15], 1.0f, 1e-6f);
  EXPECT_NEAR(cov[10 * 44 + 31], 0.0f, 1e-6f);
}

// A box's corners and edges are its own at any length: only the straight middle stretches.
TEST(CanvasShapes, BoxesStretchOnlyTheirMiddle) {
  BoxStyle s;
  s.fill = Rgba{240, 200, 40, 255};
  s.radius = 11.375f;
  s.border = 3.5f;
  s.borderColor = Rgba{20, 20, 90, 255};
  auto small = Canvas::CreateOffscreen(120, 80), wide = Canvas::CreateOffscreen(300, 80);
  small->Clear(kBlack);
  wide->Clear(kBlack);
  small->DrawBox({10, 10, 60, 50}, s);
  wide->DrawBox({10, 10, 240, 50}, s);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(small->ReadPixel(x, y), wide->ReadPixel(x, y)) << x << "," << y;             // left end
      ASSERT_EQ(small->ReadPixel(79 - x, y), wide->ReadPixel(259 - x, y)) << x << "," << y;  // right end
    }
  // Mirror images, the border's anti-aliased inner edge included.
  for (int y = 8; y < 62; ++y)
    for (int x = 8; x < 40; ++x) {
      Rgba a = small->ReadPixel(x, y), b = small->ReadPixel(79 - x, y), c = small->ReadPixel(x, 69 - y);
      ASSERT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 6) << x << "," << y;
      ASSERT_LE(std::abs(a.r - c.r) + std::abs(a.g - c.g) + std::abs(a.b - c.b), 6) << x << "," << y;
    }
  EXPECT_EQ(small->ReadPixel(10, 10), kBlack);         // the rounded corner
  EXPECT_EQ(small->ReadPixel(40, 11), s.borderColor);  // the border
  EXPECT_EQ(small->ReadPixel(40, 35), s.fill);         // the middle
  EXPECT_EQ(wide->ReadPixel(150, 35), s.fill);
}

TEST(CanvasShapes, GradientRowsTakeTheirCentresColourAndBandsLeaveTheMiddle) {
  auto c = Canvas::CreateOffscreen(80, 300);
  c->Clear(kBlack);
  BoxStyle g;
  g.fill = Rgba{0, 0, 0, 255};
  g.fillBottom = Rgba{255, 128, 0, 255};
  g.radius = 8;
  c->DrawBox({10, 20, 60, 256}, g);
  for (int y = 20; y < 276; ++y) {
    float t = (static_cast<float>(y - 20) + 0.5f) / 256.0f;
    Rgba want{static_cast<uint8_t>(std::nearbyint(255 * t)), static_cast<uint8_t>(std::nearbyint(128 * t)), 0, 255};
    ASSERT_EQ(c->ReadPixel(40, y), want) << y;
    if (y > 30 && y < 266) {
      ASSERT_EQ(c->ReadPixel(10, y), want) << y;  // the stretched edge is tinted alike
    }
  }
  // A gradient box far larger than the canvas costs what the canvas shows.
  c->DrawBox({-1e6f, -1e6f, 3e6f, 3e6f}, g);
  EXPECT_EQ(c->ReadPixel(40, 150).a, 255);
  EXPECT_EQ(c->ReadPixel(40, 150), c->ReadPixel(0, 150));
  // A see-through box with a border is a band: what is under its middle shows.
  c->Clear(kBlack);
  c->StrokeRoundRect({10, 10, 60, 60}, 12, 4, Rgba{255, 255, 255, 255});
  EXPECT_EQ(c->ReadPixel(40, 40), kBlack);
  EXPECT_EQ(c->ReadPixel(40, 11), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(c->ReadPixel(11, 40), (Rgba{255, 255, 255, 255}));
}

TEST(CanvasShapes, SeeThroughLinesCoverEachPixelOnce) {
  // The band and the round ends meet without overlapping: a half-opaque line is as dark at
  // its ends' joints as in its middle, level or slanted.
  struct Case {
    app::Vec2 a, b;
  } cases[] = {{{30, 50}, {150, 50}}, {{40, 20}, {140, 90}}, {{90, 10}, {90, 100}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a.x << "," << k.a.y << " to " << k.b.x << "," << k.b.y);
    auto c = Canvas::CreateOffscreen(200, 120);
    c->Clear(kBlack);
    c->DrawLine(k.a, k.b, 12, Rgba{255, 255, 255, 128});
    app::Vec2 d{k.b.x - k.a.x, k.b.y - k.a.y};
    int mid = c->ReadPixel(static_cast<int>(k.a.x + d.x * 0.5f), static_cast<int>(k.a.y + d.y * 0.5f)).r;
    EXPECT_NEAR(mid, 128, 2);
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    for (float along : {-3.0f, -1.0f, 0.0f, 1.0f, 3.0f}) {
      int x = static_cast<int>(std::floor(k.a.x + d.x / len * along)),
          y = static_cast<int>(std::floor(k.a.y + d.y / len * along));
      EXPECT_NEAR(c->ReadPixel(x, y).r, mid, 3) << along;
    }
  }
}

}  // namespace
