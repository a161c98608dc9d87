// The baked art and sounds as the game reads them: every sprite, unit frame and clip of the
// index comes out of the baked files, a missing file is logged once and draws nothing, and
// the index's clip lengths are the clips' own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/render/Assets.h"
#include "app/render/Canvas.h"
#include "content/assets/AssetIndex.h"
#include "content/assets/SoundId.h"
#include "content/assets/SpriteId.h"
#include "content/audio/AudioBuilder.h"
#include "engine/platform/Log.h"
#include "tests/render/TestEnvironment.h"
#include "tests/support/TempDir.h"

namespace {

namespace as = content::assets;
namespace ca = content::art;
using app::Assets;

// Restores the assets directory a test changed.
class AssetsDirectory {
 public:
  AssetsDirectory() : _saved(Assets::Get().Directory()) {}
  ~AssetsDirectory() { Assets::Get().SetDirectory(_saved); }

 private:
  std::string _saved;
};

int OpaquePixels(const ca::Image& img) {
  int n = 0;
  for (uint32_t p : img.rgba) n += (p & 0xFFu) > 128;
  return n;
}

TEST(Assets, EverySpriteAndUnitFrameComesFromTheBakedPages) {
  ASSERT_FALSE(as::Sprites().empty());
  for (const as::SpriteEntry& s : as::Sprites()) {
    SCOPED_TRACE(std::string(s.name));
    const ca::Image* img = Assets::Get().Sprite(s.name);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, s.w);
    EXPECT_EQ(img->h, s.h);
    EXPECT_GT(OpaquePixels(*img), 0) << "a blank sprite";
    // The bake keeps nothing under full transparency: a picture read wrongly shows there.
    EXPECT_EQ(std::count_if(img->rgba.begin(), img->rgba.end(), [](uint32_t p) { return (p & 0xFFu) == 0 && p != 0; }), 0);
  }
  // A unit's frames differ through a pose, and every look's page is there.
  for (int look = 0; look < as::kUnitLookCount; ++look) {
    ca::UnitLook l;
    l.kind = look >= 2 * as::kUnitLevels ? ca::UnitKind::Archer : ca::UnitKind::Fighter;
    l.side = (look / as::kUnitLevels) % 2 ? ca::UnitSide::Enemy : ca::UnitSide::Player;
    l.level = look % as::kUnitLevels + 1;
    l.pose = ca::UnitPose::Attack;
    int ox = 0, oy = 0;
    ca::Image first = Assets::Get().UnitFrame(l, 0, ox, oy);
    ca::Image mid = Assets::Get().UnitFrame(l, as::kUnitFramesPerPose / 2, ox, oy);
    ASSERT_FALSE(first.Empty()) << look;
    EXPECT_NE(first.rgba, mid.rgba) << look;
    EXPECT_LE(ox + mid.w, as::kUnitFrameSize);
    EXPECT_LE(oy + mid.h, as::kUnitFrameSize);
  }
  EXPECT_EQ(Assets::Get().Sprite("no_such_sprite"), nullptr);
}

TEST(Assets, UnitFramesAreDecodedOneByOneAndNotKept) {
  Assets::Get().Unload();
  ca::UnitLook first{ca::UnitKind::Fighter, ca::UnitSide::Player, 1, ca::UnitPose::Walk, 0};
  int ox = 0, oy = 0;
  ca::Image before = Assets::Get().UnitFrame(first, 3, ox, oy);
  size_t most = 0;
  for (int kind = 0; kind < 2; ++kind)
    for (int side = 0; side < 2; ++side)
      for (int level = 1; level <= 10; ++level)
        for (int pose = 0; pose < as::kUnitPoseCount; ++pose) {
          ca::UnitLook l{static_cast<ca::UnitKind>(kind), static_cast<ca::UnitSide>(side), level, static_cast<ca::UnitPose>(pose),
                         0};
          EXPECT_FALSE(Assets::Get().UnitFrame(l, 0, ox, oy).Empty());
          most = std::max(most, Assets::Get().decodedBytes());
        }
  EXPECT_EQ(most, 0u) << "a decoded unit frame is kept after it was handed out";
  // The same frame reads the same again.
  EXPECT_EQ(Assets::Get().UnitFrame(first, 3, ox, oy).rgba, before.rgba);
}

TEST(Assets, DecodedSpritesStayWithinABudgetAndComeBackTheSame) {
  Assets::Get().Unload();
  ca::Image coin = Assets::Get().SpriteSized("coin", 50, 50);
  size_t most = 0, largest = 0;
  for (const as::SpriteEntry& s : as::Sprites()) {
    ASSERT_FALSE(Assets::Get().SpriteSized(s.name, s.w / 2 + 1, s.h / 2 + 1).Empty()) << s.name;
    most = std::max(most, Assets::Get().decodedBytes());
    largest = std::max(largest, static_cast<size_t>(s.w) * s.h * 4);
  }
  EXPECT_LE(most, (size_t{4} << 20) + largest) << "every sprite decoded stays decoded";
  // The coin went long ago; it is decoded again to the same pixels.
  EXPECT_EQ(Assets::Get().SpriteSized("coin", 50, 50).rgba, coin.rgba);
}

TEST(Assets, TypedSpriteIdsNameTheirOwnSprites) {
  namespace sprite = as::sprite;
  EXPECT_EQ(as::SpriteName(sprite::coin), "coin");
  EXPECT_EQ(as::SpriteName(sprite::bar_back), "bar_back");
  EXPECT_EQ(as::SpriteName(sprite::card_archer_10), "card_archer_10");
  EXPECT_EQ(as::SpriteName(as::kNoSprite), "");
  EXPECT_EQ(as::SpriteName(as::SpriteId{static_cast<uint16_t>(as::Sprites().size())}), "");
}

TEST(Assets, SizedSpritesFitExactlyAndNineSlicesKeepTheirCorners) {
  ca::Image coin = Assets::Get().SpriteSized("coin", 40, 30);
  EXPECT_EQ(coin.w, 40);
  EXPECT_EQ(coin.h, 30);
  // A wide panel keeps its corner as baked; a plain scale would stretch it.
  const ca::Image* panel = Assets::Get().Sprite("panel");
  ASSERT_NE(panel, nullptr);
  ca::Image wide = Assets::Get().SpriteSized("panel", 600, 192);
  ASSERT_EQ(wide.w, 600);
  for (int y = 0; y < 40; y += 7)
    for (int x = 0; x < 40; x += 7)
      EXPECT_EQ(wide.rgba[static_cast<size_t>(y) * 600 + x], panel->rgba[static_cast<size_t>(y) * panel->w + x]);
  EXPECT_TRUE(Assets::Get().SpriteSized("no_such_sprite", 10, 10).Empty());
  EXPECT_TRUE(Assets::Get().SpriteSized("coin", 0, 10).Empty());
}

TEST(Assets, NineSliceSpritesStretchWithoutASeeThroughMiddle) {
  // Insets that take a sprite's whole width or height leave its centre nothing to stretch:
  // drawn larger, its middle shows what lies behind (the chapter bar over the back wall).
  for (const as::SpriteEntry& s : as::Sprites()) {
    if (s.slices.Empty()) continue;
    SCOPED_TRACE(std::string(s.name));
    EXPECT_LT(s.slices.left + s.slices.right, s.w);
    EXPECT_LT(s.slices.top + s.slices.bottom, s.h);
  }
  // The chapter bar, at its size in the lobby: its back is whole across the middle.
  auto canvas = app::Canvas::CreateOffscreen(700, 60);
  ASSERT_NE(canvas, nullptr);
  canvas->Clear({255, 0, 0, 255});
  canvas->DrawSprite("bar_back", {0, 0, 700, 60});
  for (int y : {20, 30, 40})
    for (int x : {60, 350, 640}) EXPECT_LT(canvas->ReadPixel(x, y).r, 200) << x << "," << y << ": the wall shows through";
}

TEST(Assets, ClipLengthsComeWithTheIndexAndMatchTheFiles) {
  ASSERT_FALSE(as::Clips().empty());
  for (uint16_t i = 0; i < as::Clips().size(); ++i) {
    const as::ClipEntry& c = as::Clips()[i];
    SCOPED_TRACE(std::string(c.name));
    ca::Sound s;
    ASSERT_TRUE(Assets::Get().Clip(c.name, s));
    EXPECT_EQ(s.rate, c.rate);
    EXPECT_EQ(static_cast<int>(s.samples.size()), c.samples);
    EXPECT_GT(c.Seconds(), 0.0f);
    std::shared_ptr<const engine::AudioClip> clip = content::SoundClip(as::SoundId{i});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_FLOAT_EQ(clip->length, c.Seconds());
    EXPECT_EQ(as::Clip(as::SoundId{i}), &c);
  }
  EXPECT_EQ(as::Clip(as::sound::coin)->name, "coin");
  EXPECT_EQ(content::SoundClip(as::kNoSound), nullptr);
  EXPECT_EQ(as::Clip(as::SoundId{static_cast<uint16_t>(as::Clips().size())}), nullptr);
}

TEST(Assets, AMissingDirectoryDrawsNothingAndLogsEachFileOnce) {
  AssetsDirectory restore;
  mftest::TempDir empty;
  Assets::Get().SetDirectory(empty.Path());
  engine::LogCapture log;
  EXPECT_EQ(Assets::Get().Sprite("coin"), nullptr);
  EXPECT_EQ(Assets::Get().Sprite("star"), nullptr);  // the same page: not logged again
  int ox = 0, oy = 0;
  EXPECT_TRUE(Assets::Get().UnitFrame(ca::UnitLook{}, 0, ox, oy).Empty());
  ca::Sound s;
  EXPECT_FALSE(Assets::Get().Clip("hit", s));
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0], "Assets: cannot read " + empty.Path() + "/sprites.pack: No such file or directory");
  // A canvas draws around the hole.
  auto canvas = app::Canvas::CreateOffscreen(64, 64);
  ASSERT_NE(canvas, nullptr);
  canvas->Clear({10, 20, 30, 255});
  canvas->DrawSprite("coin", {0, 0, 64, 64});
  EXPECT_EQ(canvas->ReadPixel(32, 32).r, 10);
}

TEST(Assets, ACorruptPageIsLoggedNotFatal) {
  AssetsDirectory restore;
  mftest::TempDir dir;
  { std::ofstream(dir / "sprites.pack") << "not a png"; }
  Assets::Get().SetDirectory(dir.Path());
  engine::LogCapture log;
  EXPECT_EQ(Assets::Get().Sprite("coin"), nullptr);
  EXPECT_TRUE(log.Contains("Assets: cannot read " + dir / "sprites.pack: the file is shorter than its index says"));
}

// A FIFO in the file's place is not waited on: it is refused at once.
TEST(Assets, AFifoInThePlaceOfAPackIsRefusedWithoutWaiting) {
  AssetsDirectory restore;
  mftest::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "sprites.pack").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "hit.wav").c_str(), 0600), 0);
  Assets::Get().SetDirectory(dir.Path());
  engine::LogCapture log;
  EXPECT_EQ(Assets::Get().Sprite("coin"), nullptr);
  EXPECT_TRUE(log.Contains("Assets: cannot read " + dir / "sprites.pack: not a regular file"));
  ca::Sound s;
  EXPECT_FALSE(Assets::Get().Clip("hit", s));
}

TEST(Assets, APictureDamagedInsideItsPageIsLoggedNotFatal) {
  // The page's real bytes with one picture's stream broken: that picture reads as missing,
  // logged once by name, nothing is drawn from it, and every other picture still draws.
  AssetsDirectory restore;
  std::string page = Assets::Get().Directory() + "/sprites.pack";
  std::ifstream in(page, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const as::SpriteEntry* coin = as::FindSprite("coin");
  ASSERT_NE(coin, nullptr);
  ASSERT_GE(bytes.size(), coin->fileOffset + coin->fileBytes);
  for (unsigned i = coin->fileBytes / 2; i < coin->fileBytes; ++i) bytes[coin->fileOffset + i] = '\x5a';
  mftest::TempDir dir;
  { std::ofstream(dir / "sprites.pack", std::ios::binary) << bytes; }
  Assets::Get().SetDirectory(dir.Path());
  engine::LogCapture log;
  EXPECT_EQ(Assets::Get().Sprite("coin"), nullptr);
  EXPECT_EQ(Assets::Get().Sprite("coin"), nullptr);
  EXPECT_NE(Assets::Get().Sprite("star"), nullptr);
  EXPECT_NE(Assets::Get().Sprite("shape_disc"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "Assets: the picture coin in " + dir / "sprites.pack" + " is damaged; it is not drawn");
}

TEST(Assets, TheShapeDiscDecodesToItsCircle) {
  // Every shape the canvas draws reads its coverage from this picture: white, and as much
  // of it covered as a circle of radius 126.
  const ca::Image* disc = Assets::Get().Sprite("shape_disc");
  ASSERT_NE(disc, nullptr);
  double covered = 0;
  for (uint32_t p : disc->rgba) {
    covered += static_cast<double>(p & 0xFFu) / 255.0;
    if ((p & 0xFFu) > 0) {
      ASSERT_EQ(p >> 8, 0xFFFFFFu);
    }
  }
  EXPECT_NEAR(covered, 3.14159265 * 126 * 126, 60);
}

TEST(Assets, TheBakeIsTheOneCheckedIn) {
  // The bake is deterministic: the same painters give the same bytes on every build. A
  // change to the art changes this hash; write the new one to tools/artbake/baked.hash.
  std::ifstream expected(std::string(MF_SOURCE_DIR) + "/tools/artbake/baked.hash");
  std::string want;
  expected >> want;
  EXPECT_EQ(std::string(as::BakeHash()), want);
  std::ifstream index(Assets::Get().Directory() + "/index.txt");
  std::string word, hash;
  index >> word >> hash;
  EXPECT_EQ(word, "hash");
  EXPECT_EQ(hash, std::string(as::BakeHash())) << "the baked files are not the ones the game was built with";
}

}  // namespace
