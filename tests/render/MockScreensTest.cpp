// The look reference: a mock lobby and result screen at 540x960, written to docs/ and
// checked for the properties the game relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/render/Canvas.h"
#include "app/render/MockScreens.h"
#include "content/art/Sprites.h"
#include "tests/render/TestEnvironment.h"

using app::Canvas;
using app::Rgba;

namespace {

constexpr int kW = 540, kH = 960;

std::vector<char> Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string DocsPath(const char* name) {
  std::filesystem::path dir = std::filesystem::path(MF_SOURCE_DIR) / "docs";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Source-over of a straight-alpha colour on an opaque one.
Rgba Over(Rgba src, Rgba dst) {
  auto ch = [&](uint8_t s, uint8_t d) { return static_cast<uint8_t>((s * src.a + d * (255 - src.a) + 127) / 255); };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), 255};
}

int Distinct(const std::vector<uint32_t>& px) { return static_cast<int>(std::set<uint32_t>(px.begin(), px.end()).size()); }

// Counts light and dark pixels inside a box (text with an ink outline has both).
std::pair<int, int> LightDark(Canvas& c, app::RectF r) {
  int light = 0, dark = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Bottom()); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x) {
      Rgba p = c.ReadPixel(x, y);
      int lum = (p.r * 3 + p.g * 6 + p.b) / 10;
      light += lum > 230;
      dark += lum < 70;
    }
  }
  return {light, dark};
}

}  // namespace

TEST(MockScreens, LobbyLooksLikeTheGame) {
  auto c = Canvas::CreateOffscreen(kW, kH);
  ASSERT_NE(c, nullptr);
  app::MockLobbyLayout layout = app::DrawMockLobby(*c);
  ASSERT_TRUE(c->SavePng(DocsPath("mock_lobby.png")));
  auto px = c->ReadPixels();
  EXPECT_GT(Distinct(px), 2000);  // not blank, not flat

  // The coin counter and the FIGHT label are drawn: light letters with dark outlines.
  auto [coinLight, coinDark] = LightDark(*c, layout.coinText);
  EXPECT_GT(coinLight, 80);
  EXPECT_GT(coinDark, 40);
  auto [fightLight, fightDark] = LightDark(*c, layout.fightText);
  EXPECT_GT(fightLight, 400);
  EXPECT_GT(fightDark, 200);
  EXPECT_GT(layout.fightText.w, layout.fightButton.w * 0.4f);

  // An empty slot's centre is the slot tile over the floor.
  auto floor = Canvas::CreateOffscreen(kW, kH);
  app::MockLobbyOptions floorOnly;
  floorOnly.floorOnly = true;
  app::DrawMockLobby(*floor, floorOnly);
  ASSERT_FALSE(layout.emptySlots.empty());
  for (int s : layout.emptySlots) {
    app::RectF r = layout.slots[static_cast<size_t>(s)];
    int w = static_cast<int>(std::lround(r.Right())) - static_cast<int>(std::lround(r.x));
    int h = static_cast<int>(std::lround(r.Bottom())) - static_cast<int>(std::lround(r.y));
    content::art::Image tile = content::art::MakeSpriteSized("slot_default", w, h);
    int cx = static_cast<int>(std::lround(r.x)) + w / 2, cy = static_cast<int>(std::lround(r.y)) + h / 2;
    Rgba expected = Over(tile.At(w / 2, h / 2), floor->ReadPixel(cx, cy));
    Rgba got = c->ReadPixel(cx, cy);
    EXPECT_NEAR(got.r, expected.r, 3) << "slot " << s;
    EXPECT_NEAR(got.g, expected.g, 3) << "slot " << s;
    EXPECT_NEAR(got.b, expected.b, 3) << "slot " << s;
  }
  // The hovered slot is the dotted one: its rim has the bright dots.
  app::RectF hovered = layout.slots[static_cast<size_t>(layout.hoveredSlot)];
  auto [dotLight, dotDark] = LightDark(*c, {hovered.x, hovered.y, hovered.w, hovered.h * 0.08f});
  EXPECT_GT(dotLight + dotDark, 10);
}

TEST(MockScreens, ResultShowsTheWheel) {
  auto c = Canvas::CreateOffscreen(kW, kH);
  app::MockResultLayout layout = app::DrawMockResult(*c, 60.0f);
  ASSERT_TRUE(c->SavePng(DocsPath("mock_result.png")));
  EXPECT_GT(Distinct(c->ReadPixels()), 2000);
  auto [light, dark] = LightDark(*c, layout.title);
  EXPECT_GT(light, 500);
  EXPECT_GT(dark, 300);
  // The needle (red) points at 60 degrees into the x5 sector.
  float a = 60.0f * engine::kDeg2Rad;
  Rgba needle = c->ReadPixel(static_cast<int>(layout.wheelCentre.x - std::sin(a) * layout.wheelRadius * 0.3f),
                             static_cast<int>(layout.wheelCentre.y - std::cos(a) * layout.wheelRadius * 0.3f));
  EXPECT_GT(needle.r, 180);
  EXPECT_LT(needle.g, 130);
}

TEST(MockScreens, SameCommandsGiveSameBytes) {
  std::string a = (std::filesystem::temp_directory_path() / "mf_mock_a.png").string();
  std::string b = (std::filesystem::temp_directory_path() / "mf_mock_b.png").string();
  std::vector<uint32_t> first;
  for (const std::string& path : {a, b}) {
    auto c = Canvas::CreateOffscreen(kW, kH);
    app::MockLobbyOptions o;
    o.time = 1.25f;
    app::DrawMockLobby(*c, o);
    app::DrawMockResult(*c, 133.0f);
    ASSERT_TRUE(c->SavePng(path));
    if (first.empty()) {
      first = c->ReadPixels();
    } else {
      EXPECT_EQ(c->ReadPixels(), first);
    }
  }
  auto ba = Bytes(a), bb = Bytes(b);
  EXPECT_FALSE(ba.empty());
  EXPECT_EQ(ba, bb);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
}
