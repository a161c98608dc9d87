/*
 * Checks how a timed effect starts, advances, ends and restarts while a World is stepped in frames
 * of a sixtieth of a second. Each test gets its effect from the fixture, which fills in the fields
 * and then activates the object, and drives it with Frames. The durations are whole numbers of
 * frames, so an end can be checked on the exact frame where it falls.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/fx/ParticleEffect.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FxTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  ParticleEffect* Effect(float duration, bool loop, bool deactivateOnEnd, bool playOnAwake = true, bool active = true) {
    GameObject* go = world.CreateGameObject("Heal_VFX", nullptr, false);
    auto* fx = go->AddComponent<ParticleEffect>();
    fx->duration = duration;
    fx->loop = loop;
    fx->deactivateOnEnd = deactivateOnEnd;
    fx->playOnAwake = playOnAwake;
    fx->look = "cloud";
    // Activation comes after the fields are set because playOnAwake takes effect at that moment.
    go->SetActive(active);
    return fx;
  }
  World world;
};

TEST_F(FxTest, PlaysOnActivationAndEndsAfterItsDurationOfGameTime) {
  ParticleEffect* fx = Effect(0.5f, false, false);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->time(), 0);
  Frames(29);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_NEAR(fx->time(), 29 * kFrame, 1e-5f);
  EXPECT_NEAR(fx->normalizedTime(), 29 * kFrame / 0.5f, 1e-5f);
  Frames(1);  // 30 frames = 0.5 s
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_TRUE(fx->gameObject()->activeSelf());  // stays on without deactivateOnEnd

  // Paused game: the effect holds.
  fx->Play();
  Frames(10);
  // With a time scale of zero the steps still run but add no game time, so 100 of them leave the
  // effect at its 10 frames.
  world.time().timeScale = 0;
  Frames(100);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_NEAR(fx->time(), 10 * kFrame, 1e-5f);
}

TEST_F(FxTest, APooledEffectSwitchesItselfOffAtItsEndAndReplaysWhenTakenAgain) {
  ParticleEffect* fx = Effect(0.25f, false, true);
  uint64_t serial = fx->playSerial();
  Frames(14);
  EXPECT_TRUE(fx->gameObject()->activeSelf());
  Frames(1);  // 15 frames = 0.25 s
  EXPECT_FALSE(fx->gameObject()->activeSelf());
  EXPECT_FALSE(fx->isPlaying());

  fx->gameObject()->SetActive(true);  // the pool hands it out again
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->time(), 0);
  // The time is back at 0 for a new play, so the serial is what tells this play from the first
  // one.
  EXPECT_NE(fx->playSerial(), serial);
  Frames(15);
  EXPECT_FALSE(fx->gameObject()->activeSelf());
}

TEST_F(FxTest, LoopingEffectsPlayUntilStoppedAndStoppingAPooledOneSwitchesItOff) {
  ParticleEffect* step = Effect(0.3f, true, false);
  Frames(120);
  EXPECT_TRUE(step->isPlaying());
  EXPECT_NEAR(step->time(), 2, 1e-4f);
  // 120 frames are 2 s, and 2 / 0.3 is about 6.67: six whole loops are taken off and 0.67 is left.
  // time() itself is not wrapped and keeps counting to 2.
  EXPECT_NEAR(step->normalizedTime(), 2 / 0.3f - 6, 1e-3f);
  step->Stop();
  EXPECT_FALSE(step->isPlaying());
  Frames(5);
  EXPECT_TRUE(step->gameObject()->activeSelf());
  step->Play();
  EXPECT_TRUE(step->isPlaying());

  ParticleEffect* frost = Effect(1, true, true);
  Frames(10);
  frost->Stop();
  EXPECT_TRUE(frost->gameObject()->activeSelf());  // at the next effects step
  Frames(1);
  EXPECT_FALSE(frost->gameObject()->activeSelf());
}

TEST_F(FxTest, PlayStartsOnceAndWithoutPlayOnAwakeWaitsForIt) {
  ParticleEffect* fx = Effect(1, false, false, false);
  Frames(5);
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  uint64_t serial = fx->playSerial();
  Frames(30);
  fx->Play();  // already playing: keeps going
  // An unchanged serial and a time of 0.5 s show that the second Play did not restart; 30 more
  // frames then complete the 1 s.
  EXPECT_EQ(fx->playSerial(), serial);
  EXPECT_NEAR(fx->time(), 0.5f, 1e-5f);
  Frames(30);
  EXPECT_FALSE(fx->isPlaying());

  // Deactivating the object stops it; so does disabling the component.
  fx->Play();
  fx->gameObject()->SetActive(false);
  EXPECT_FALSE(fx->isPlaying());
  fx->gameObject()->SetActive(true);
  // playOnAwake is off here, so switching the object back on does not resume the interrupted play.
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  fx->SetEnabled(false);
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();  // switched off: does not start
  EXPECT_FALSE(fx->isPlaying());
}

}  // namespace
