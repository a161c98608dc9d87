/*
 * Steps a VideoPlayer through a World in fixed quarter seconds and checks which frame it shows and
 * whether it still plays. Player builds a configured clip and Steps moves time on, so an expected
 * frame is the elapsed seconds times the rate, rounded down. The tests cover the end of a clip,
 * looping, pausing, deactivation and extreme rates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

// Repeated steps add up without rounding, so twelve of them reach a 3 s clip's end exactly.
constexpr float kStep = 0.25f;  // exact in binary floating point

class VideoTest : public ::testing::Test {
 protected:
  VideoPlayer* Player(int64_t frames, float rate, bool loop = false, bool playOnAwake = true) {
    world.BeginHold();  // set the fields before the player wakes
    GameObject* go = world.CreateGameObject("Intro");
    auto* p = go->AddComponent<VideoPlayer>();
    p->frameCount = frames;
    p->frameRate = rate;
    p->isLooping = loop;
    p->playOnAwake = playOnAwake;
    world.EndHold();
    return p;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  World world;
};

TEST_F(VideoTest, FramesAdvanceOnRealTimeAndStopAtTheLast) {
  world.time().timeScale = 0;       // a paused game does not pause the video
  VideoPlayer* p = Player(90, 30);  // 3 s
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->frame(), 0);
  Steps(1);
  // 7.5 rounds down to 7.
  EXPECT_EQ(p->frame(), 7);  // 0.25 s x 30
  Steps(10);                 // 2.75 s
  EXPECT_EQ(p->frame(), 82);
  EXPECT_TRUE(p->isPlaying());
  Steps(1);  // 3 s: the end
  // The frame stops at 89, the last valid index, although 3 s x 30 is 90.
  EXPECT_EQ(p->frame(), 89);
  EXPECT_FALSE(p->isPlaying());
  Steps(4);
  EXPECT_EQ(p->frame(), 89);
  EXPECT_DOUBLE_EQ(p->time(), 3.0);

  p->Play();  // after the end: from the start
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->frame(), 0);
}

TEST_F(VideoTest, LoopingWrapsAndPauseHoldsTheFrame) {
  VideoPlayer* p = Player(90, 30, true);
  Steps(13);  // 3.25 s
  // 3.25 s is 0.25 s into the second round.
  EXPECT_EQ(p->frame(), 7);
  EXPECT_TRUE(p->isPlaying());

  p->Pause();
  Steps(4);
  EXPECT_EQ(p->frame(), 7);
  EXPECT_FALSE(p->isPlaying());
  p->Play();  // resumes
  Steps(1);
  // The pause added no time: 0.25 s + 0.25 s gives frame 15.
  EXPECT_EQ(p->frame(), 15);
  p->Stop();
  EXPECT_EQ(p->frame(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(VideoTest, WaitsForPlayAndStopsWhenDeactivated) {
  VideoPlayer* p = Player(90, 30, false, false);
  Steps(2);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->frame(), 0);
  p->Play();
  Steps(2);
  EXPECT_EQ(p->frame(), 15);
  p->gameObject()->SetActive(false);
  // Deactivating rewinds to frame 0; it doesn't hold the frame as Pause does.
  EXPECT_EQ(p->frame(), 0);
  p->Play();  // inactive: ignored
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(VideoTest, DegenerateClipsNeverMisbehave) {
  struct Case {
    int64_t frames;
    float rate;
    bool loop;
    bool playing;  // after 1 s
    int64_t frame;
  } cases[] = {
      {0, 30, false, false, 0},  // nothing to play
      {90, 0, false, true, 0},   // never advances
      {90, std::nanf(""), true, true, 0},
      {90, 1e30f, false, false, 89},  // ends at once, no overflow
      {90, 1e30f, true, true, 9000000000000000000 % 90},
  };
  // At rate 0 or NaN the clip has no end to reach, so it keeps playing on frame 0. At 1e30 the
  // frame number is far beyond int64_t, so it must be limited before conversion; the looping
  // case's expected remainder works out to 0.
  for (const Case& c : cases) {
    VideoPlayer* p = Player(c.frames, c.rate, c.loop);
    Steps(4);
    EXPECT_EQ(p->isPlaying(), c.playing) << c.frames << " " << c.rate;
    EXPECT_EQ(p->frame(), c.frame) << c.frames << " " << c.rate;
    // Removes the player before the next case, so only one clip runs in the shared world at a
    // time.
    world.DestroyImmediate(p->gameObject());
  }
}

}  // namespace
