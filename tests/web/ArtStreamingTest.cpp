// Art that streams in while the game runs (the browser page fetches the unit looks behind
// the first frame): a picture whose file is on its way draws nothing for now, is asked for,
// is neither logged nor marked unreadable, and draws once its file is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "app/render/Assets.h"
#include "app/render/Canvas.h"
#include "app/scene/UnitFrames.h"
#include "content/assets/AssetIndex.h"
#include "engine/platform/Log.h"
#include "tests/render/TestEnvironment.h"

namespace {

namespace ca = content::art;
using app::Assets;

// Stands in for the page's fetching with two sets: a file counts as there once its name is in
// `arrived`, and each request lands in `wanted`. A test makes a file arrive by inserting its name.
class ArtStreaming : public ::testing::Test {
 protected:
  ArtStreaming() {
    // Assets is shared by the whole process, so art loaded by an earlier test would otherwise be
    // drawn without being asked for.
    Assets::Get().Unload();
    Assets::Get().SetStreaming([this](const std::string& f) { return arrived.count(f) > 0; },
                               [this](const std::string& f) { wanted.insert(f); });
  }
  ~ArtStreaming() override {
    // The callbacks hold `this`, and Assets outlives the fixture, so they must go before the sets
    // do.
    Assets::Get().SetStreaming(nullptr, nullptr);
    Assets::Get().Unload();
  }
  std::set<std::string> arrived, wanted;
};

ca::UnitLook Look(int level) { return ca::UnitLook{ca::UnitKind::Archer, ca::UnitSide::Enemy, level, ca::UnitPose::Idle, 0}; }

TEST_F(ArtStreaming, AUnitLookOnItsWayIsAskedForAndDrawsOnceItArrives) {
  engine::LogCapture log;
  const std::string file = Assets::UnitLookFile(Look(7));
  EXPECT_EQ(file, "unit_archer_enemy_7.pack");
  int ox = 0, oy = 0;
  EXPECT_TRUE(Assets::Get().UnitFrame(Look(7), 0, ox, oy).Empty());
  EXPECT_TRUE(wanted.count(file));
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // log.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  arrived.insert(file);
  EXPECT_FALSE(Assets::Get().Pending(file));
  EXPECT_FALSE(Assets::Get().UnitFrame(Look(7), 0, ox, oy).Empty()) << "the file was marked unreadable while on its way";
}

TEST_F(ArtStreaming, ClipsWaitTooAndAFileThatArrivedButIsBadIsStillLoggedOnce) {
  engine::LogCapture log;
  const content::assets::ClipEntry& clip = content::assets::Clips().front();
  ca::Sound sound;
  EXPECT_FALSE(Assets::Get().Clip(clip.name, sound));
  EXPECT_TRUE(log.Lines().empty());
  arrived.insert(std::string(clip.file));
  EXPECT_TRUE(Assets::Get().Clip(clip.name, sound));
  EXPECT_FALSE(sound.samples.empty());

  Assets::Get().SetDirectory("/nonexistent-art");
  const std::string file = Assets::UnitLookFile(Look(2));
  // Marked as arrived but absent from the directory, so this is a failed read rather than a wait.
  arrived.insert(file);
  int ox = 0, oy = 0;
  EXPECT_TRUE(Assets::Get().UnitFrame(Look(2), 0, ox, oy).Empty());
  // Another frame of the same look needs the same file; the count of 1 below shows that the second
  // failure adds no line.
  EXPECT_TRUE(Assets::Get().UnitFrame(Look(2), 1, ox, oy).Empty());
  const std::string line = "Assets: cannot read /nonexistent-art/" + file;
  // rfind at position 0 is a prefix test, so the logged line may carry more text after the path.
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
            1);
  Assets::Get().SetDirectory("");
}

TEST_F(ArtStreaming, TheRendererDoesNotKeepAnEmptyFrameOfALookOnItsWay) {
  auto canvas = app::Canvas::CreateOffscreen(256, 256);
  ASSERT_TRUE(canvas);
  app::scene::UnitFrames frames;
  frames.Draw(*canvas, 128, 200, 120, 120, Look(3));
  // Had the empty frame been kept, the identical Draw below would reuse it and the unit would stay
  // invisible.
  EXPECT_EQ(frames.paintedFrames(), 0u);
  arrived.insert(Assets::UnitLookFile(Look(3)));
  frames.Draw(*canvas, 128, 200, 120, 120, Look(3));
  EXPECT_EQ(frames.paintedFrames(), 1u) << "the frame drawn while the file was on its way was kept empty";
  EXPECT_GT(frames.textureBytes(), 0u);
}

}  // namespace
