// The audio mixer: device fallback and the mixing itself (driven directly, so exact).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/audio/Mixer.h"
#include "engine/platform/Log.h"
#include "tests/render/TestEnvironment.h"

using app::Mixer;

namespace {

// Feeds short made-up sounds to the audio mixer and checks what comes out. The tests of opening a
// device run on the dummy driver; the mixing tests leave the device closed and pull frames
// themselves, so each expected sample can be worked out by hand. Output is interleaved stereo,
// with frame n's first channel at index 2n. Voices keep their position between pulls, so the sizes
// and order of the pulls decide which sample a check sees.
Mixer::SoundPtr Constant(float value, int samples, int rate = Mixer::kRate) {
  auto s = std::make_shared<content::art::Sound>();
  s->rate = rate;
  s->samples.assign(static_cast<size_t>(samples), value);
  return s;
}

std::vector<float> Pull(Mixer& m, int frames) {
  // Two floats per frame, prefilled with a value far outside the clipped range so that a sample
  // Mix fails to write stands out.
  std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
  m.Mix(out.data(), frames);
  return out;
}

}  // namespace

TEST(Mixer, OpensTheDummyDriverQuietly) {
  engine::LogCapture log;
  Mixer m;
  ASSERT_TRUE(m.Open());
  EXPECT_TRUE(m.IsOpen());
  EXPECT_EQ(m.DriverName(), "dummy");
  EXPECT_TRUE(log.Lines().empty());
  // Voices play while the device's thread mixes.
  int id = m.Play(Constant(0.1f, Mixer::kRate), 0.5f, true);
  EXPECT_TRUE(m.IsPlaying(id));
  // The sound is one second long and looped, so it cannot run out during this wait.
  SDL_Delay(30);
  EXPECT_TRUE(m.IsPlaying(id));
  m.Close();
  EXPECT_FALSE(m.IsOpen());
}

TEST(Mixer, FallsBackToTheDummyDriverWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "mf_no_such_driver", 1);
  engine::LogCapture log;
  Mixer m;
  bool opened = m.Open();
  // Put back before the assertion, which may leave the test early and would pass the bad driver
  // name on to later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(opened);
  EXPECT_EQ(m.DriverName(), "dummy");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("using the dummy driver"), std::string::npos) << log.Lines()[0];
  EXPECT_TRUE(m.Open());  // already open: nothing more
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Mixer, MixesVoicesAtTheirVolumesAndEndsThem) {
  Mixer m;  // not opened: mixing is driven by the test
  int a = m.Play(Constant(0.5f, 100), 0.5f);
  int b = m.Play(Constant(0.2f, 50), 1.0f);
  EXPECT_NE(a, b);
  auto out = Pull(m, 40);
  // 0.5 * 0.5 from a plus 0.2 * 1.0 from b.
  EXPECT_FLOAT_EQ(out[0], 0.45f);
  EXPECT_FLOAT_EQ(out[1], 0.45f);  // mono to both channels
  out = Pull(m, 40);
  EXPECT_FLOAT_EQ(out[2 * 5], 0.45f);   // frame 45: both
  EXPECT_FLOAT_EQ(out[2 * 15], 0.25f);  // frame 55: b has ended
  EXPECT_FALSE(m.IsPlaying(b));
  EXPECT_TRUE(m.IsPlaying(a));
  out = Pull(m, 40);
  EXPECT_FLOAT_EQ(out[2 * 19], 0.25f);  // frame 99, a's last sample
  EXPECT_FLOAT_EQ(out[2 * 20], 0.0f);
  EXPECT_FALSE(m.IsPlaying(a));
  EXPECT_EQ(m.ActiveVoices(), 0);
  // Id 0 means no voice was started, for a null sound as for one without samples.
  EXPECT_EQ(m.Play(nullptr), 0);
  EXPECT_EQ(m.Play(Constant(1.0f, 0)), 0);
}

TEST(Mixer, LoopsStopsAndChangesVolume) {
  Mixer m;
  auto ramp = std::make_shared<content::art::Sound>();
  ramp->samples = {0.0f, 0.1f, 0.2f, 0.3f};
  int id = m.Play(ramp, 1.0f, true);
  auto out = Pull(m, 10);
  EXPECT_FLOAT_EQ(out[2 * 4], 0.0f);  // wrapped round
  EXPECT_FLOAT_EQ(out[2 * 7], 0.3f);
  m.SetVolume(id, 1.5f);
  out = Pull(m, 2);  // frames 10, 11 -> samples 2, 3
  EXPECT_FLOAT_EQ(out[0], 0.3f);
  EXPECT_FLOAT_EQ(out[2], 0.45f);
  m.SetMasterVolume(0.5f);
  out = Pull(m, 1);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_TRUE(m.IsPlaying(id));
  m.Stop(id);
  EXPECT_FALSE(m.IsPlaying(id));
  out = Pull(m, 3);
  for (float v : out) EXPECT_EQ(v, 0.0f);
  m.Stop(12345);  // unknown ids are ignored
}

TEST(Mixer, LimitsTheBusUnderMinusOneDbfsAndPassesQuietSoundUntouched) {
  Mixer m;
  // Ten loud voices of different clips at once: the bus would be at 9.0.
  for (int i = 0; i < 10; ++i) m.Play(Constant(0.9f, Mixer::kRate), 1.0f);
  float peak = 0;
  for (int block = 0; block < 20; ++block)
    for (float v : Pull(m, 1024)) peak = std::max(peak, std::fabs(v));
  EXPECT_LE(peak, Mixer::kLimiterCeiling);
  EXPECT_LE(20 * std::log10(peak), -1.0f);
  EXPECT_GT(peak, Mixer::kLimiterKnee) << "loud stays loud";
  m.StopAll();
  // Once the limiter has let go again, a quiet sound is exact.
  Pull(m, Mixer::kRate);
  m.Play(Constant(0.3f, 100), 1.0f);
  EXPECT_FLOAT_EQ(Pull(m, 1)[0], 0.3f);
}

TEST(Mixer, CapsTheVoicesOfOneClipAndSkipsThoseTooCloseTogether) {
  Mixer m;
  auto coin = Constant(0.1f, Mixer::kRate);
  app::ClipMix mix;
  mix.maxVoices = 2;
  int first = m.Play(coin, 1.0f, false, mix);
  int second = m.Play(coin, 1.0f, false, mix);
  int third = m.Play(coin, 1.0f, false, mix);  // takes over from the first
  EXPECT_EQ(m.ActiveVoices(), 3) << "the first fades out";
  auto out = Pull(m, 2048);
  EXPECT_FALSE(m.IsPlaying(first));
  EXPECT_TRUE(m.IsPlaying(second));
  EXPECT_TRUE(m.IsPlaying(third));
  EXPECT_NEAR(out[2 * 2000], 0.2f, 1e-6f) << "two voices sound";
  EXPECT_GT(out[0], 0.2f) << "the first fades, it is not cut";
  // Another clip is not counted against this one.
  EXPECT_NE(m.Play(Constant(0.1f, 100), 1.0f, false, mix), 0);
  // A voice within the spacing of the clip's newest one is skipped; after it, it plays.
  mix.minSpacing = 0.05f;
  m.StopAll();
  EXPECT_NE(m.Play(coin, 1.0f, false, mix), 0);
  EXPECT_EQ(m.Play(coin, 1.0f, false, mix), 0);
  Pull(m, Mixer::kRate / 10);
  EXPECT_NE(m.Play(coin, 1.0f, false, mix), 0);
}

TEST(Mixer, ADuckingVoiceLowersTheOthersWhileItPlays) {
  Mixer m;
  m.Play(Constant(0.2f, Mixer::kRate * 2), 1.0f, true);
  Pull(m, 1024);
  app::ClipMix chime;
  chime.ducksOthers = true;
  m.Play(Constant(0.0f, Mixer::kRate / 2), 1.0f, false, chime);
  Pull(m, Mixer::kRate / 4);
  EXPECT_NEAR(Pull(m, 1)[0], 0.2f * app::kDuckGain, 1e-3f);
  for (int i = 0; i < 80; ++i) Pull(m, 1024);  // the chime has ended and the others come back
  EXPECT_NEAR(Pull(m, 1)[0], 0.2f, 1e-3f);
}

TEST(Mixer, Resamples) {
  Mixer m;
  // A 22050 Hz clip lasts twice as many output frames.
  int id = m.Play(Constant(0.5f, 100, 22050), 1.0f);
  Pull(m, 150);
  EXPECT_TRUE(m.IsPlaying(id));
  auto out = Pull(m, 60);
  EXPECT_FALSE(m.IsPlaying(id));
  EXPECT_FLOAT_EQ(out[2 * 30], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 55], 0.0f);
}
