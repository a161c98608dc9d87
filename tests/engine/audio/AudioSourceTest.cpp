/*
 * Drives audio sources through a World that is stepped by hand and checks what they report as
 * playing, at which position, and what the AudioSystem lists for mixing. Each test gets its own
 * World from the fixture; Source adds a component to it, Clip supplies just a name and a length,
 * and Steps moves the clock. Playback is judged by elapsed time alone, so a test has to step the
 * world before it can expect a clip to end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Quarter-second frames keep the clock exact in binary floating point.
constexpr float kStep = 0.25f;

std::shared_ptr<const AudioClip> Clip(const char* name, float length) {
  return std::make_shared<const AudioClip>(AudioClip{name, length});
}

class AudioTest : public ::testing::Test {
 protected:
  // With active false the component is added to an object that has not been activated yet.
  AudioSource* Source(bool active = true) {
    GameObject* go = world.CreateGameObject("Audio", nullptr, active);
    return go->AddComponent<AudioSource>();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  World world;
};

TEST_F(AudioTest, ClipPlaysForItsLengthOfRealTimeEvenWhileTheGameIsPaused) {
  for (float scale : {1.0f, 0.0f}) {
    world.time().timeScale = scale;
    AudioSource* s = Source();
    s->clip = Clip("ding", 1.0f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Steps(3);
    EXPECT_TRUE(s->isPlaying()) << "0.75 s of 1 s, time scale " << scale;
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    Steps(1);
    EXPECT_FALSE(s->isPlaying()) << "1 s of 1 s, time scale " << scale;
    // A finished clip reports position 0, not its length.
    EXPECT_EQ(s->time(), 0);
  }
}

TEST_F(AudioTest, LoopingClipPlaysUntilStopped) {
  AudioSource* s = Source();
  s->clip = Clip("music", 1.0f);
  s->loop = true;
  s->Play();
  Steps(9);  // 2.25 s
  EXPECT_TRUE(s->isPlaying());
  // 2.25 s is two full passes of the 1 s clip plus 0.25 s, so the position wraps with each pass.
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  // Turning the loop off lets the current pass finish.
  s->Play();
  Steps(5);
  // 1.25 s have passed since Play, more than the clip's 1 s, so without the loop the source counts
  // as finished at once.
  s->loop = false;
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayRestartsChangingTheClipStopsAndBadClipsNeverPlay) {
  AudioSource* s = Source();
  EXPECT_EQ(s->playSerial(), 0u);
  s->Play();  // no clip
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playSerial(), 0u);

  auto a = Clip("a", 1.0f);
  s->clip = a;
  s->Play();
  uint64_t first = s->playSerial();
  Steps(2);
  s->Play();  // restart from the start
  EXPECT_NE(s->playSerial(), first);
  EXPECT_EQ(s->time(), 0);
  // This ends 1.25 s after the first Play but 0.75 s after the second, so the clip still plays
  // only because the restart moved its start.
  Steps(3);
  EXPECT_TRUE(s->isPlaying());
  s->clip = Clip("b", 5.0f);  // a new clip stops the old one
  EXPECT_FALSE(s->isPlaying());
  s->clip = a;

  // The loop is on because a looping clip has no end to reach: these lengths must be refused for
  // what they are.
  for (float len : {0.0f, -1.0f, std::nanf("")}) {
    s->clip = Clip("bad", len);
    s->loop = true;
    s->Play();
    EXPECT_FALSE(s->isPlaying()) << len;
  }
}

TEST_F(AudioTest, OneShotsOverlapAndShowInTheMixerList) {
  auto& sys = world.GetSystem<AudioSystem>();
  AudioSource* music = Source();
  music->clip = Clip("music", 10.0f);
  music->loop = true;
  music->volume = 0.5f;
  music->Play();
  AudioSource* sfx = Source();
  sfx->volume = 0.8f;
  // The second argument scales the source's own volume: 0.8 × 0.5 gives the 0.4 expected below.
  sfx->PlayOneShot(Clip("hit", 0.5f), 0.5f);
  Steps(1);
  sfx->PlayOneShot(Clip("coin", 1.0f));
  EXPECT_TRUE(sfx->isPlaying());

  std::vector<AudioVoice> v = sys.Voices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].clip->name, "music");
  EXPECT_FLOAT_EQ(v[0].volume, 0.5f);
  EXPECT_TRUE(v[0].loop);
  EXPECT_EQ(v[1].clip->name, "hit");
  EXPECT_FLOAT_EQ(v[1].volume, 0.4f);
  EXPECT_FLOAT_EQ(v[1].time, 0.25f);
  EXPECT_TRUE(v[1].oneShot);
  EXPECT_EQ(v[2].clip->name, "coin");
  EXPECT_NE(v[1].serial, v[2].serial);

  Steps(1);  // "hit" is over
  music->mute = true;
  v = sys.Voices();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].volume, 0);  // muted, still playing
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(v[1].clip->name, "coin");
  // "coin" began one step after "hit" and has now had four steps, its full 1 s; finished one-shots
  // also leave the source's list.
  Steps(3);
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(sfx->oneShots().empty());

  sfx->PlayOneShot(Clip("coin", 1.0f));
  sfx->Stop();
  EXPECT_FALSE(sfx->isPlaying());
}

TEST_F(AudioTest, ActivationStartsAndStopsSources) {
  auto& sys = world.GetSystem<AudioSystem>();
  AudioSource* s = Source(false);
  s->clip = Clip("ambience", 2.0f);
  s->playOnAwake = true;
  s->Play();  // inactive: ignored
  s->PlayOneShot(Clip("x", 1.0f));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(sys.sources().empty());

  // playOnAwake starts the clip here, and activation is also what enters the source in the
  // system's list.
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(sys.sources().size(), 1u);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(sys.sources().empty());

  s->gameObject()->SetActive(true);
  // No step follows, so the source must leave the list during Destroy itself.
  world.Destroy(s->gameObject());
  EXPECT_TRUE(sys.sources().empty());
}

}  // namespace
