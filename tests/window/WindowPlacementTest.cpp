// Where the window opens: the first size from the display's usable area, a kept placement
// fitted to the displays now attached, and the placement file.
#include "app/desktop/WindowPlacement.h"

#include <sys/stat.h>

#include <fstream>

#include "WindowTestSupport.h"

namespace app {
void PrintTo(const WindowRect& r, std::ostream* os) { *os << r.x << "," << r.y << " " << r.w << "x" << r.h; }
}  // namespace app

namespace mftest {
namespace {

using app::WindowPlacement;
using app::WindowRect;

TEST(WindowPlacement, FirstWindowIsTheLargestPortraitThatShowsWhole) {
  struct Case {
    const char* what;
    WindowRect usable;
    WindowRect want;
  } cases[] = {
      // A 1366x768 laptop with a 28-pixel panel on top.
      {"laptop", {0, 28, 1366, 740}, {493, 60, 380, 676}},
      {"full hd", {0, 0, 1920, 1040}, {685, 32, 549, 976}},
      // A 4K display: never larger than the reference picture.
      {"4k", {0, 0, 3840, 2100}, {1380, 90, 1080, 1920}},
      // A narrow display: the width limits the height.
      {"narrow", {0, 0, 400, 1200}, {16, 273, 368, 654}},
      // A second display to the right.
      {"second display", {1920, 0, 1280, 1024}, {2290, 32, 540, 960}},
      // Smaller than the smallest window: the smallest window.
      {"tiny", {0, 0, 200, 300}, {10, -10, 180, 320}},
  };
  for (const Case& c : cases) {
    WindowRect r = app::FirstWindowRect(c.usable);
    EXPECT_EQ(r, c.want) << c.what;
    EXPECT_NEAR(static_cast<double>(r.w) / r.h, 9.0 / 16.0, 0.01) << c.what;
    if (c.usable.h >= app::kMinWindowH + app::kDecorationH) {
      // With the decorations' room the whole window is on the usable area.
      EXPECT_GE(r.y - app::kDecorationH / 2, c.usable.y) << c.what;
      EXPECT_LE(r.y + r.h + app::kDecorationH / 2, c.usable.y + c.usable.h) << c.what;
      EXPECT_GE(r.x, c.usable.x) << c.what;
      EXPECT_LE(r.x + r.w, c.usable.x + c.usable.w) << c.what;
    }
  }
}

TEST(WindowPlacement, KeptPlacementIsFittedToTheDisplaysNowAttached) {
  const std::vector<WindowRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    WindowRect saved;
    std::vector<WindowRect> displays;
    bool fits;
    WindowRect want;
  } cases[] = {
      {"inside the first", {100, 40, 400, 700}, two, true, {100, 40, 400, 700}},
      {"inside the second", {2000, 20, 500, 900}, two, true, {2000, 20, 500, 900}},
      // Sticking out below and right: moved in, size kept.
      {"sticks out", {1700, 600, 400, 700}, {{0, 0, 1920, 1040}}, true, {1520, 340, 400, 700}},
      // Taller than the display now is: shrunk to it.
      {"too tall", {100, 0, 600, 1900}, {{0, 0, 1366, 740}}, true, {100, 0, 600, 676}},
      // Its display was unplugged: the top edge's middle is on no display.
      {"display gone", {2000, 20, 500, 900}, {{0, 0, 1920, 1040}}, false, {}},
      {"above every display", {100, -500, 400, 700}, two, false, {}},
  };
  for (const Case& c : cases) {
    WindowRect out;
    ASSERT_EQ(app::FitToDisplays(c.saved, c.displays, out), c.fits) << c.what;
    if (c.fits) {
      EXPECT_EQ(out, c.want) << c.what;
    }
  }
}

TEST(WindowPlacement, FileKeepsThePlacementAndRefusesWhatIsNotOne) {
  WindowPlacement p{{-300, 25, 396, 704}, true}, back;
  ASSERT_TRUE(app::ParsePlacement(app::FormatPlacement(p), back));
  EXPECT_EQ(back, p);
  EXPECT_TRUE(app::ParsePlacement("x 1\r\ny 2\r\nwidth 400\r\nheight 700\r\nmaximised 0\r\nscale 2\r\n", back))
      << "CRLF and unknown keys are fine";

  const char* bad[] = {
      "",
      "x 1\ny 2\nwidth 400\nheight 700\n",                 // no maximised
      "x 1\ny 2\nwidth 400\nheight seven\nmaximised 0\n",  // not a number
      "x 1\ny 2\nwidth 400\nheight 700 \nmaximised 0\n",   // trailing junk
      "x 1\ny 2\nwidth 10\nheight 700\nmaximised 0\n",     // below the smallest window
      "x 1\ny 2\nwidth 400\nheight 99999999\nmaximised 0\n",
      "x 1\ny 2\nwidth 400\nheight 99999999999999999999\nmaximised 0\n",  // out of range
      "x 1\ny 2\nwidth 400\nheight 700\nmaximised 2\n",
      "x 1 y 2 width 400 height 700 maximised 0",
  };
  for (const char* text : bad) {
    WindowPlacement out{{7, 7, 700, 700}, false};
    EXPECT_FALSE(app::ParsePlacement(text, out)) << text;
    EXPECT_EQ(out.rect.x, 7) << "a refused text leaves the output alone: " << text;
  }
}

TEST(WindowPlacement, SavedFileLoadsBackAndAFailedSaveSaysSo) {
  TempDir dir;
  std::string path = app::PlacementPath((std::filesystem::path(dir.Path()) / "new-data-dir").string());
  WindowPlacement p{{10, 20, 300, 540}, false}, back;
  EXPECT_FALSE(app::LoadPlacement(path, back)) << "no file yet";
  std::string error;
  ASSERT_TRUE(app::SavePlacement(path, p, error)) << error;
  ASSERT_TRUE(app::LoadPlacement(path, back));
  EXPECT_EQ(back, p);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // A data directory that is a file: the save fails with a message.
  std::ofstream(std::filesystem::path(dir.Path()) / "file") << "x";
  EXPECT_FALSE(app::SavePlacement(app::PlacementPath((std::filesystem::path(dir.Path()) / "file").string()), p, error));
  EXPECT_FALSE(error.empty());

  // A damaged file is no placement (the window then opens at its first size).
  std::ofstream(path, std::ios::trunc) << "x 10\ny 2";
  EXPECT_FALSE(app::LoadPlacement(path, back));

  // A FIFO in its place is no placement either, and is not waited on.
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(app::LoadPlacement(path, back));
}

}  // namespace
}  // namespace mftest
