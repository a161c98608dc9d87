// Where the game's picture goes on a browser page: a portrait page of any phone is the
// game's screen whole, at every device pixel; a wider page letterboxes the 9:16 picture.
#include "app/web/PageFit.h"

#include <gtest/gtest.h>

namespace {

using app::web::PageFit;

TEST(PageFit, PhonesHeldUprightAreTheWholeScreenAtEveryPixel) {
  struct Case {
    double w, h, dpr;
    int canvasW, canvasH;
  };
  const Case cases[] = {
      {360, 640, 1, 360, 640},   {360, 640, 2, 720, 1280},      {360, 640, 3, 1080, 1920}, {390, 844, 1, 390, 844},
      {390, 844, 2, 780, 1688},  {390, 844, 3, 1170, 2532},     {412, 915, 1, 412, 915},   {412, 915, 2, 824, 1830},
      {412, 915, 3, 1236, 2745}, {412, 915, 2.625, 1082, 2402}, {540, 960, 2, 1080, 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.dpr);
    PageFit f = PageFit::For(c.w, c.h, c.dpr);
    EXPECT_TRUE(f.whole);
    EXPECT_EQ(f.canvasW, c.canvasW);
    EXPECT_EQ(f.canvasH, c.canvasH);
    EXPECT_EQ(f.box.x, 0);
    EXPECT_EQ(f.box.y, 0);
    EXPECT_EQ(f.box.w, c.canvasW);
    EXPECT_EQ(f.box.h, c.canvasH);
  }
}

TEST(PageFit, WiderPagesLetterboxTheNineBySixteenPicture) {
  PageFit desk = PageFit::For(1280, 720, 1);
  EXPECT_FALSE(desk.whole);
  EXPECT_EQ(desk.box.h, 720);
  EXPECT_EQ(desk.box.w, 405);
  EXPECT_EQ(desk.box.x, (1280 - 405) / 2);
  EXPECT_EQ(desk.box.y, 0);
  // A phone on its side, and a page one pixel wider than 9:16.
  PageFit side = PageFit::For(844, 390, 3);
  EXPECT_FALSE(side.whole);
  EXPECT_EQ(side.box.h, 1170);
  PageFit nearly = PageFit::For(1081, 1920, 1);
  EXPECT_TRUE(nearly.whole) << "a pixel's rounding still fills the page";
  PageFit square = PageFit::For(800, 800, 1);
  EXPECT_FALSE(square.whole);
  EXPECT_EQ(square.box.w, 450);
}

TEST(PageFit, NonsenseSizesGiveAOnePixelScreenNotACrash) {
  for (double dpr : {0.0, -1.0, 1.0 / 0.0}) {
    PageFit f = PageFit::For(0, 0, dpr);
    EXPECT_GE(f.box.w, 1);
    EXPECT_GE(f.box.h, 1);
  }
}

}  // namespace
