/*
 * Drives an AudioManager through a stepped World and checks what its music, ambience and sound
 * sources do: their volume, their clip and how often they start. A test usually writes the "sound"
 * preference, calls Make to build the manager with its sources, then steps frames of 0.02 s and
 * reads the sources. The order matters, because the setting is read in the first frame and again
 * in the second, by the call that starts the music. One ambience test also replays the random
 * draws from the same seed, so it depends on their exact order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioManager.h"
#include "tests/game/audio/AudioTestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using game::AudioManager;

std::shared_ptr<const AudioClip> Clip(const std::string& name, float length) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->length = length;
  return c;
}

class AudioManagerTest : public audiotest::AudioTestWorld {
 protected:
  // The manager with its three sources; `ambienceLength` is the length of every ambience clip.
  AudioManager* Make(float ambienceLength = 6) {
    // The sources are created after the manager and handed over through its fields. This works
    // because nothing reads them before the first frame, so no frame may be stepped until Make has
    // returned.
    engine::GameObject* go = world->CreateGameObject("AudioManager");
    manager = go->AddComponent<AudioManager>();
    music = world->CreateGameObject("Music", go)->AddComponent<AudioSource>();
    music->clip = Clip("music_loop", 8);
    music->loop = true;
    ambience = world->CreateGameObject("Ambience", go)->AddComponent<AudioSource>();
    sound = world->CreateGameObject("Sound", go)->AddComponent<AudioSource>();
    manager->_musicSource = music;
    manager->_ambienceSource = ambience;
    manager->_soundSource = sound;
    for (const char* n : {"ambience_factory", "ambience_junk", "ambience_park"})
      manager->_ambienceSounds.push_back(Clip(n, ambienceLength));
    manager->_soundEffects = {Clip("hit", 0.22f), Clip("coin", 0.4f)};
    return manager;
  }

  AudioManager* manager = nullptr;
  AudioSource* music = nullptr;
  AudioSource* ambience = nullptr;
  AudioSource* sound = nullptr;
};

// Exactly 1 counts as on: 2, -1 and the largest int are as silent as 0, so the stored number is
// neither a volume nor a plain non-zero flag.
TEST(SoundVolume, OnlyAStoredOneIsAudible) {
  struct Case {
    int stored;
    float volume;
  } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}, {std::numeric_limits<int>::max(), 0}};
  for (const Case& c : cases) EXPECT_EQ(game::SoundVolume(c.stored), c.volume) << c.stored;
}

TEST_F(AudioManagerTest, AllThreeChannelsFollowTheSoundSettingAtStart) {
  struct Case {
    const char* label;
    bool present;
    int stored;
    float volume;
  } cases[] = {{"absent", false, 0, 0}, {"off", true, 0, 0}, {"on", true, 1, 1}, {"other", true, 5, 0}};
  for (const Case& c : cases) {
    // The start runs once per manager, so each case needs a new world. Clearing the store keeps
    // the previous case's key from spoiling an "absent" one.
    world = std::make_unique<engine::World>(game.runtime);
    engine::PlayerPrefs::DeleteAll();
    if (c.present) engine::PlayerPrefs::SetInt("sound", c.stored);
    Make();
    // The scene's volumes are overwritten.
    music->volume = ambience->volume = sound->volume = 0.5f;
    Frames(1);
    EXPECT_EQ(music->volume, c.volume) << c.label;
    EXPECT_EQ(ambience->volume, c.volume) << c.label;
    EXPECT_EQ(sound->volume, c.volume) << c.label;
  }
}

TEST_F(AudioManagerTest, UpdateSettingsAppliesAChangedSetting) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make();
  // The scheduled call in the second frame applies the setting too. After a single frame it would
  // still be pending, would pick up the 0 during the 30 frames below, and the check for an
  // unchanged volume would fail.
  Frames(2);  // past the start and the scheduled music start
  ASSERT_EQ(sound->volume, 1);
  engine::PlayerPrefs::SetInt("sound", 0);
  Frames(30);
  EXPECT_EQ(sound->volume, 1) << "the volumes change only when UpdateSettings runs";
  manager->UpdateSettings();
  EXPECT_EQ(music->volume, 0);
  EXPECT_EQ(ambience->volume, 0);
  EXPECT_EQ(sound->volume, 0);
}

TEST_F(AudioManagerTest, TheScheduledUpdateMusicStartsTheSceneMusic) {
  engine::PlayerPrefs::SetInt("sound", 1);
  engine::LogCapture log;
  Make();
  Frames(1);  // starts at game time 0.02: the call is due at 0.03
  EXPECT_FALSE(music->isPlaying());
  Frames(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->playingClip()->name, "music_loop");
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("couldn't be called"), std::string::npos) << line;
}

TEST_F(AudioManagerTest, AKeyCreatedAfterTheStartIsAppliedBeforeTheMusicBegins) {
  // On the very first start the save loader creates "sound" = 1 after this service started.
  Make();
  Frames(1);
  ASSERT_EQ(music->volume, 0) << "absent at the start";
  engine::PlayerPrefs::SetInt("sound", 1);
  // Game time reaches 0.04 here, past the 0.03 at which the scheduled call is due, and that call
  // reads the key again.
  Frames(1);
  EXPECT_EQ(music->volume, 1);
  EXPECT_EQ(ambience->volume, 1);
  EXPECT_EQ(sound->volume, 1);
  EXPECT_TRUE(music->isPlaying());
}

// Replays the ambience rule on the engine's generator: a check at the start and one per fixed
// step, a draw from 0..100 while nothing plays, a clip index on a draw below 1.
std::vector<std::string> ExpectedAmbience(uint64_t seed, int frames, float clipLength) {
  static const char* names[] = {"ambience_factory", "ambience_junk", "ambience_park"};
  engine::Random::InitState(seed);
  std::vector<std::string> started;
  double playingSince = -1;
  auto check = [&](double now) {
    // Two checks fall on time 0.02. If the first starts a clip of 0.001 s, the second finds 0 s
    // elapsed, counts it as playing and draws nothing.
    bool playing = playingSince >= 0 && now - playingSince < clipLength;
    // The order of the two conditions matters: while a clip plays, the left one ends the test and
    // no number is drawn. One draw too many would shift all later ones.
    if (playing || !(engine::Random::Range(0.0f, 100.0f) < 1.0f)) return;
    started.push_back(names[engine::Random::Range(0, 3)]);
    playingSince = now;
  };
  check(audiotest::kStep);  // the start, in the first frame
  for (int f = 1; f <= frames; ++f) check(audiotest::kStep * f);
  return started;
}

TEST_F(AudioManagerTest, AmbienceClipsStartAtRandomFromTheSeededGenerator) {
  const uint64_t seed = 2024;
  const int frames = 6000;
  const float length = 0.001f;  // over before the next fixed step
  std::vector<std::string> expected = ExpectedAmbience(seed, frames, length);

  // The replay has used up numbers from the shared generator, so it is seeded again before the
  // manager's first draw.
  engine::Random::InitState(seed);
  Make(length);
  std::vector<std::string> started;
  uint64_t serial = 0;
  for (int f = 0; f < frames; ++f) {
    Frames(1);
    // The serial changes with each start, even when the same clip comes twice in a row, which
    // comparing names would miss. A frame holds at most one start, so one look per frame is
    // enough.
    if (ambience->playSerial() != serial) {
      serial = ambience->playSerial();
      started.push_back(ambience->playingClip() ? ambience->playingClip()->name : "?");
    }
  }
  EXPECT_EQ(started, expected);
  // About one start per hundred steps, every clip among them.
  EXPECT_GT(started.size(), 30u);
  EXPECT_LT(started.size(), 100u);
  for (const char* n : {"ambience_factory", "ambience_junk", "ambience_park"})
    EXPECT_NE(std::find(started.begin(), started.end(), n), started.end()) << n;
}

TEST_F(AudioManagerTest, NoNewAmbienceWhileOnePlays) {
  engine::Random::InitState(11);
  Make(std::numeric_limits<float>::infinity());
  int frames = 0;
  // The cap turns an ambience that never starts into a failed assertion instead of an endless
  // loop.
  while (ambience->playSerial() == 0 && frames < 5000) {
    Frames(1);
    ++frames;
  }
  ASSERT_NE(ambience->playSerial(), 0u) << "no ambience started";
  uint64_t serial = ambience->playSerial();
  Frames(3000);
  EXPECT_EQ(ambience->playSerial(), serial);
  EXPECT_TRUE(ambience->isPlaying());
}

TEST_F(AudioManagerTest, AmbienceWithoutClipsPlaysNothing) {
  Make();
  manager->_ambienceSounds.clear();
  Frames(2000);
  EXPECT_EQ(ambience->playSerial(), 0u);
}

TEST_F(AudioManagerTest, ChangingToTheClipAlreadyPlayingDoesNothing) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make();
  Frames(3);
  uint64_t serial = music->playSerial();
  manager->ChangeMusic(Clip("music_loop", 8));  // the same clip by name
  Frames(60);
  EXPECT_EQ(music->volume, 1);
  EXPECT_EQ(music->playSerial(), serial);
}

TEST_F(AudioManagerTest, MusicChangeFadesOutForOneSecondThenPlaysTheNewClipAtFullVolume) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make();
  Frames(3);
  auto next = Clip("boss_music", 10);
  manager->ChangeMusic(next);
  EXPECT_NEAR(music->volume, 0.98f, 1e-5f) << "the first step lowers it at once";
  // ChangeMusic took one step itself, so these frames make 48 steps of 0.02, and 1 - 0.96 leaves
  // 0.04. The four frames after them reach 51 steps, or 1.02 s, and the clip is swapped.
  Frames(47);  // 0.96 s into the fade
  EXPECT_EQ(music->clip->name, "music_loop");
  EXPECT_NEAR(music->volume, 0.04f, 1e-4f);
  Frames(4);  // past 1 s
  EXPECT_EQ(music->clip, next);
  EXPECT_EQ(music->playingClip(), next);
  EXPECT_EQ(music->volume, 1);
}

TEST_F(AudioManagerTest, TheFadeHoldsWhileTheGameIsPaused) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make();
  Frames(3);
  manager->ChangeMusic(Clip("boss_music", 10));
  Frames(10);
  float held = music->volume;
  world->time().timeScale = 0;
  Frames(100);
  EXPECT_EQ(music->volume, held);
  EXPECT_EQ(music->clip->name, "music_loop");
}

TEST_F(AudioManagerTest, MusicChangeKeepsTheMusicSilentWhileSoundIsOff) {
  engine::PlayerPrefs::SetInt("sound", 0);
  Make();
  Frames(3);
  auto next = Clip("boss_music", 10);
  manager->ChangeMusic(next);
  // Two frames are far short of the one-second fade: with the sound off, the new clip goes in
  // without that wait.
  Frames(2);
  EXPECT_EQ(music->clip, next);
  EXPECT_EQ(music->volume, 0);
}

TEST_F(AudioManagerTest, PlaySoundPlaysTheEffectOfItsIdOnTheSoundChannel) {
  engine::PlayerPrefs::SetInt("sound", 1);
  Make();
  Frames(1);
  engine::LogCapture log;
  manager->PlaySound(game::SoundId{1});
  ASSERT_EQ(sound->oneShots().size(), 1u);
  EXPECT_EQ(sound->oneShots()[0].clip->name, "coin");
  // No sound set in the scene stays silent; an id with no clip is silent and says so.
  manager->PlaySound(game::kNoSound);
  EXPECT_TRUE(log.Lines().empty());
  // Ids index the effect list from 0: 1 is "coin", and 2 is the first past the end of the two
  // clips.
  manager->PlaySound(game::SoundId{2});
  EXPECT_EQ(sound->oneShots().size(), 1u);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"AudioManager: no clip for sound 2"});
}

}  // namespace
