// The drawing toolkit on an offscreen software canvas.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/render/Canvas.h"
#include "app/render/EmbeddedFonts.h"
#include "engine/platform/Log.h"
#include "tests/render/TestEnvironment.h"
#include "tests/support/TempDir.h"

using app::Canvas;
using app::Rgba;
using app::Vec2;

namespace {

// Every test built on Make starts from this colour, and Painted counts whatever differs from it. A
// test that clears to another colour can't use Painted.
constexpr Rgba kBack{20, 30, 40, 255};
constexpr Rgba kRed{255, 0, 0, 255};

std::unique_ptr<Canvas> Make(int w = 200, int h = 120) {
  auto c = Canvas::CreateOffscreen(w, h);
  c->Clear(kBack);
  return c;
}

// Pixels in the rectangle that differ from the background.
int Painted(Canvas& c, int x0, int y0, int x1, int y1) {
  int n = 0;
  // The rectangle is half open and cut to the canvas. Without the cut, pixels outside would read
  // as all zeros, differ from kBack and count as painted.
  for (int y = std::max(0, y0); y < std::min(c.Height(), y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(c.Width(), x1); ++x) n += !(c.ReadPixel(x, y) == kBack);
  }
  return n;
}

}  // namespace

TEST(Canvas, OffscreenNeedsNoVideoSubsystem) {
  auto c = Make();
  ASSERT_NE(c, nullptr);
  c->FillRect({10, 10, 20, 20}, kRed);
  EXPECT_EQ(c->ReadPixel(15, 15), kRed);
  EXPECT_EQ(c->ReadPixel(35, 15), kBack);
  EXPECT_EQ(c->ReadPixel(-1, 5), (Rgba{0, 0, 0, 0}));  // outside reads as nothing
  // SDL_WasInit answers for the whole process, so video started elsewhere in this test binary and
  // left running would fail this too.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Screen points have y growing upwards, canvas points downwards. With a reference size given, both
// axes are scaled as well: x 540 of 1080 on a canvas 100 wide gives 50, and y 960 of 1920 on one
// 200 high gives 200 - 100 = 100.
TEST(Canvas, FromScreenFlipsAndScales) {
  auto c = Make(100, 200);
  EXPECT_EQ(c->FromScreen({0, 0}), (Vec2{0, 200}));
  EXPECT_EQ(c->FromScreen({100, 200}), (Vec2{100, 0}));
  EXPECT_EQ(c->FromScreen({540, 1920}, 1080, 1920), (Vec2{50, 0}));
  EXPECT_EQ(c->FromScreen({0, 960}, 1080, 1920), (Vec2{0, 100}));
}

TEST(Canvas, CirclesAreSmoothAndCentred) {
  auto c = Make();
  // The half puts the centre in the middle of pixel (100, 60). With a whole number, the columns dx
  // to the left and to the right would lie at different distances and the symmetry check below
  // would not hold.
  c->FillCircle({100.5f, 60.5f}, 30, kRed);
  EXPECT_EQ(c->ReadPixel(100, 60), kRed);
  EXPECT_EQ(c->ReadPixel(100, 25), kBack);
  // Symmetric left and right, and blended at the rim.
  for (int dx = 20; dx <= 31; ++dx) EXPECT_EQ(c->ReadPixel(100 + dx, 60), c->ReadPixel(100 - dx, 60)) << dx;
  // The middle of this pixel is at x 130.5, exactly one radius from the centre, so the rim crosses
  // it and its red must fall between the background's 20 and 255.
  Rgba rim = c->ReadPixel(130, 60);
  EXPECT_TRUE(rim.r > kBack.r && rim.r < 255) << int(rim.r);
  c->StrokeCircle({40, 60}, 20, 4, kRed);
  EXPECT_EQ(c->ReadPixel(40, 60), kBack);
  EXPECT_EQ(c->ReadPixel(40, 40), kRed);
}

// Angles are in degrees, with 0 pointing up; the first is the start and the second is the sweep,
// not the end.
TEST(Canvas, PiesStartUpAndTurnClockwise) {
  auto c = Make();
  c->FillPie({100, 60}, 40, 0, 90, kRed);  // the upper right quarter
  EXPECT_EQ(c->ReadPixel(120, 40), kRed);
  EXPECT_EQ(c->ReadPixel(80, 40), kBack);
  EXPECT_EQ(c->ReadPixel(120, 80), kBack);
  c->Clear(kBack);
  // Starting at 90 and sweeping 180 covers 90 to 270. Read as an end angle, 180 would leave only
  // the lower right quarter.
  c->FillPie({100, 60}, 40, 90, 180, kRed);  // the lower half
  EXPECT_EQ(c->ReadPixel(100, 85), kRed);
  EXPECT_EQ(c->ReadPixel(100, 35), kBack);
  c->Clear(kBack);
  c->StrokeArc({100, 60}, 30, 6, 270, 90, kRed);  // upper left quarter of a ring
  // 21 across and 21 up is about 29.7 from the centre, near the middle of the ring of radius 30.
  EXPECT_EQ(c->ReadPixel(100 - 21, 60 - 21), kRed);
  EXPECT_EQ(c->ReadPixel(100 + 21, 60 - 21), kBack);
}

TEST(Canvas, BoxesHaveGradientBorderAndShadow) {
  auto c = Make();
  app::BoxStyle s;
  s.fill = Rgba{255, 255, 255, 255};
  s.fillBottom = Rgba{0, 0, 255, 255};
  s.radius = 10;
  s.border = 3;
  s.borderColor = Rgba{0, 255, 0, 255};
  s.shadowColor = Rgba{0, 0, 0, 200};
  s.shadowOffset = {0, 6};
  s.shadowBlur = 2;
  c->DrawBox({50, 20, 100, 60}, s);
  EXPECT_EQ(c->ReadPixel(100, 21), (Rgba{0, 255, 0, 255}));  // border
  // Both samples lie 5 pixels inside the box's ends, past the 3 pixel border. Red falls from 255
  // to 0 over the 60 pixel height, so it is about 232 near the top and 19 near the bottom.
  Rgba top = c->ReadPixel(100, 25), bottom = c->ReadPixel(100, 75);
  EXPECT_GT(top.r, 220);
  EXPECT_LT(bottom.r, 40);
  EXPECT_GT(bottom.b, 240);
  EXPECT_EQ(c->ReadPixel(50, 20), kBack);       // rounded corner
  // The box ends at y 80 and its shadow, moved down by 6, at 86 before the blur. Row 84 is
  // therefore shadow alone, and row 95 is clear of both.
  EXPECT_LT(c->ReadPixel(100, 84).g, kBack.g);  // shadow below
  EXPECT_EQ(c->ReadPixel(100, 95), kBack);
}

TEST(Canvas, AlphaAndClipApply) {
  auto c = Make();
  // Over black, half of 200 reads as 100; over kBack the background's share would be added.
  c->Clear(Rgba{0, 0, 0, 255});
  c->PushAlpha(0.5f);
  c->FillRect({0, 0, 50, 50}, Rgba{200, 200, 200, 255});
  c->FillCircle({120, 30}, 20, Rgba{200, 200, 200, 255});
  c->PopAlpha();
  EXPECT_NEAR(c->ReadPixel(10, 10).r, 100, 2);
  EXPECT_NEAR(c->ReadPixel(120, 30).r, 100, 2);
  c->PushClip({0, 60, 100, 30});
  c->PushClip({50, 0, 100, 200});  // intersects to x 50..100, y 60..90
  c->FillRect({0, 0, 200, 120}, kRed);
  c->PopClip();
  c->PopClip();
  EXPECT_EQ(c->ReadPixel(60, 70), kRed);
  // This point is inside the first clip only and the next one inside the second only, so each
  // fails if its clip were ignored.
  EXPECT_EQ(c->ReadPixel(40, 70), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(c->ReadPixel(60, 95), (Rgba{0, 0, 0, 255}));
  c->FillRect({150, 100, 5, 5}, kRed);  // clip popped
  EXPECT_EQ(c->ReadPixel(152, 102), kRed);
}

TEST(Canvas, PolygonsAndTrianglesUseGeometry) {
  auto c = Make();
  // An L shape: the notch stays empty.
  Vec2 l[] = {{10, 10}, {60, 10}, {60, 30}, {30, 30}, {30, 80}, {10, 80}};
  c->FillPolygon(l, kRed);
  EXPECT_EQ(c->ReadPixel(20, 70), kRed);
  EXPECT_EQ(c->ReadPixel(50, 20), kRed);
  // The point is within the L's bounding box but outside both of its arms.
  EXPECT_EQ(c->ReadPixel(50, 60), kBack);
  app::Vertex tri[] = {
      {{100, 10}, Rgba{255, 0, 0, 255}, {}}, {{190, 10}, Rgba{0, 0, 255, 255}, {}}, {{100, 100}, Rgba{0, 255, 0, 255}, {}}};
  c->DrawTriangles(tri);
  // Close to the red corner, the other two corners weigh about 4 percent each, which leaves red
  // near 235.
  Rgba near = c->ReadPixel(103, 13);
  EXPECT_GT(near.r, 200);
  EXPECT_EQ(c->ReadPixel(180, 90), kBack);
  c->DrawLine({10, 100}, {190, 100}, 6, kRed);
  EXPECT_EQ(c->ReadPixel(100, 100), kRed);
  EXPECT_EQ(c->ReadPixel(100, 106), kBack);
}

TEST(Canvas, TextUsesTheEmbeddedFontAndAligns) {
  auto regular = app::EmbeddedFont(app::FontFace::Regular);
  auto bold = app::EmbeddedFont(app::FontFace::Bold);
  ASSERT_GT(regular.size(), 100000u);
  ASSERT_GT(bold.size(), 100000u);
  EXPECT_EQ(regular[0], 0x00);
  EXPECT_EQ(regular[1], 0x01);  // TrueType version 1.0
  EXPECT_NE(regular.size(), bold.size());

  auto c = Make(300, 100);
  app::TextStyle st;
  st.size = 32;
  st.color = Rgba{255, 255, 255, 255};
  st.align = app::Align::Center;
  st.valign = app::VAlign::Middle;
  app::RectF box = c->DrawText("1234", 150, 50, st);
  EXPECT_NEAR(box.x + box.w * 0.5f, 150, 1.0f);
  EXPECT_GT(box.w, 40);
  EXPECT_GT(Painted(*c, int(box.x), int(box.y), int(box.Right()), int(box.Bottom())), 100);
  EXPECT_EQ(Painted(*c, 0, 0, int(box.x) - 2, 100), 0);
  // Middle alignment centres the digits on y.
  int top = 100, bottom = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 300; ++x) {
      // White text on a background with red 20 passes 128 at a little under half coverage, so
      // faint edge pixels don't move the measured top and bottom.
      if (c->ReadPixel(x, y).r > 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  EXPECT_NEAR((top + bottom) * 0.5, 50, 1.5);

  app::Vec2 m = c->MeasureText("1234", 32);
  EXPECT_NEAR(m.x, box.w, 1);
  EXPECT_GT(c->MeasureText("1234", 64).x, m.x * 1.8f);
  c->Clear(kBack);
  st.align = app::Align::Right;
  st.outline = 3;
  app::RectF right = c->DrawText("99", 290, 50, st);
  // The outline widens the box by 3 on each side, and alignment goes by the glyphs: they end at
  // 290 and the box at about 293.
  EXPECT_NEAR(right.Right() - 3, 290, 1.0f);
  EXPECT_EQ(c->DrawText("", 10, 10, st).w, 0);
}

TEST(Canvas, TextCacheIsBounded) {
  auto c = Make(64, 64);
  app::TextStyle st;
  st.size = 12;
  for (int i = 0; i < 1500; ++i) c->DrawText(std::to_string(i), 0, 0, st);
  auto stats = c->CacheStats();
  EXPECT_LE(stats.texts, 1024u);
  EXPECT_GT(stats.textEvictions, 0u);
  // A string used again after eviction draws the same.
  c->Clear(kBack);
  c->DrawText("7", 10, 10, st);
  auto first = c->ReadPixels();
  // These 1100 strings are all new and outnumber the 1024 the cache may hold, which pushes "7" out
  // before it is drawn again.
  for (int i = 0; i < 1100; ++i) c->DrawText("x" + std::to_string(i), 100, 100, st);
  c->Clear(kBack);
  c->DrawText("7", 10, 10, st);
  EXPECT_EQ(c->ReadPixels(), first);
}

// What no frame has drawn for kFramesKept frames is freed; what is drawn every frame stays.
TEST(Canvas, CachedPicturesNotDrawnForAWhileAreFreed) {
  auto c = Make(64, 64);
  app::TextStyle st;
  st.size = 12;
  auto paint = [](Canvas& layer) { layer.Clear(kRed); };
  c->DrawText("gone", 0, 0, st);
  c->DrawLayer("gone-layer", 16, 16, {0, 0}, paint);
  // Each pass stands for one frame, and there are kFramesKept + 1 of them. The unused pictures
  // must survive the pass before the last and be gone after the last, which pins the limit from
  // both sides.
  for (uint64_t i = 0; i <= Canvas::kFramesKept; ++i) {
    c->Clear(kBack);
    c->DrawText("kept", 0, 0, st);
    c->DrawLayer("kept-layer", 16, 16, {0, 0}, paint);
    if (i == Canvas::kFramesKept - 1) {
      EXPECT_EQ(c->CacheStats().texts, 2u) << "freed too early";
      EXPECT_EQ(c->CacheStats().textures, 2u) << "freed too early";
    }
  }
  auto stats = c->CacheStats();
  EXPECT_EQ(stats.texts, 1u);
  EXPECT_EQ(stats.textures, 1u);
  // Drawn again, it comes back the same.
  c->Clear(kBack);
  c->DrawText("gone", 10, 10, st);
  auto again = c->ReadPixels();
  // A canvas that has never cached this text gives the reference picture.
  auto fresh = Make(64, 64);
  fresh->DrawText("gone", 10, 10, st);
  EXPECT_EQ(fresh->ReadPixels(), again);
}

TEST(Canvas, SpritesAreCachedAndUnknownOnesLoggedOnce) {
  auto c = Make();
  c->DrawSprite("coin", {10, 10, 64, 64});
  EXPECT_EQ(c->ReadPixel(42, 42).a, 255);
  EXPECT_NE(c->ReadPixel(42, 42), kBack);
  // Taken after the first draw, so the second draw, at another place but the same size, must not
  // add to it.
  size_t textures = c->CacheStats().textures;
  c->DrawSprite("coin", {100, 40, 64, 64});
  EXPECT_EQ(c->CacheStats().textures, textures);  // the same size reuses the texture
  engine::LogCapture log;
  c->DrawSprite("nope", {0, 0, 10, 10});
  c->DrawSprite("nope", {0, 0, 10, 10});
  EXPECT_EQ(log.Count("Canvas: unknown sprite nope"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Canvas, LayersPaintOnceAndMatchDirectDrawing) {
  auto direct = Make();
  auto layered = Make();
  auto paint = [](Canvas& c) {
    // The opaque fill covers the whole layer, so the circle's rim and the star blend over the same
    // green in both canvases, and drawing the layer three times changes nothing.
    c.FillRect({0, 0, 200, 120}, Rgba{40, 120, 60, 255});
    c.FillCircle({60, 60}, 30, Rgba{250, 200, 20, 255});
    c.DrawSprite("star", {110, 20, 70, 70});
  };
  paint(*direct);
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    layered->DrawLayer("test", 200, 120, {0, 0}, [&](Canvas& c) {
      ++calls;
      paint(c);
    });
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(layered->ReadPixels(), direct->ReadPixels());
}

TEST(Canvas, SavesPngThatReadsBack) {
  auto c = Make(64, 48);
  c->FillCircle({32, 24}, 16, kRed);
  mftest::TempDir dir;
  std::string path = dir.File("canvas.png");
  ASSERT_TRUE(c->SavePng(path));
  SDL_Surface* s = IMG_Load(path.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 48);
  // Converted to a fixed format, each pixel reads as 0xAARRGGBB whatever layout the loader chose.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  // The pitch is in bytes, so it is divided by 4 for a pixel index: with a pitch of 256, row 24
  // starts at 1536 and column 32 is at 1568.
  uint32_t centre = static_cast<uint32_t*>(argb->pixels)[24 * argb->pitch / 4 + 32];
  EXPECT_EQ(centre, 0xFFFF0000u);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  engine::LogCapture log;
  // The folder doesn't exist, and saving must report that with false and a single log line.
  EXPECT_FALSE(c->SavePng(dir.File("no-such-folder/x.png")));
  EXPECT_EQ(log.Lines().size(), 1u);
}
