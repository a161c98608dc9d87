#pragma once
// A small SDL audio mixer: voices playing the baked clips, mixed to stereo float in the
// audio callback under a mutex. Without an output device it runs on SDL's "dummy" driver,
// so the game behaves the same with or without sound hardware.
//
// It never clips: a clip sounds at most `ClipMix::maxVoices` times at once (a newer voice
// takes over from the oldest, which fades out in a few milliseconds) and a voice that would
// start within `minSpacing` of the clip's newest one is skipped; a ducking voice (the
// level-up chime) lowers the others while it plays; and a limiter on the master bus bends
// everything above kLimiterKnee smoothly under kLimiterCeiling (-1 dBFS).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/audio/MixLevels.h"
#include "content/assets/Sound.h"

namespace app {

class Mixer {
 public:
  using SoundPtr = std::shared_ptr<const content::art::Sound>;

  static constexpr int kRate = 44100;
  static constexpr float kLimiterKnee = 0.5f;      // -6 dBFS: below it the bus passes untouched
  static constexpr float kLimiterCeiling = 0.89f;  // just under -1 dBFS: never reached
  static constexpr float kLimiterRelease = 0.15f;  // seconds for the gain to come back up
  static constexpr float kStealFade = 0.008f;      // seconds a voice taken over fades out
  static constexpr float kDuckAttack = 0.02f;      // seconds to duck, and to come back
  static constexpr float kDuckRelease = 0.25f;

  Mixer() = default;
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the default output device; when that fails, SDL's "dummy" driver, writing one log
  // line. Returns false only when no device opens at all (the mixer still accepts voices).
  bool Open();
  void Close();
  bool IsOpen() const { return _device != 0; }
  // The SDL audio driver in use ("" while closed).
  const std::string& DriverName() const { return _driver; }

  // Starts a voice; returns its id (> 0), or 0 for an empty sound and for a voice skipped
  // because the clip's newest voice started less than `mix.minSpacing` ago.
  int Play(SoundPtr sound, float volume = 1.0f, bool loop = false, ClipMix mix = {});
  void Stop(int voice);
  void StopAll();
  void SetVolume(int voice, float volume);
  void SetMasterVolume(float volume);
  // True from Play until the voice ends (a loop never ends) or is stopped.
  bool IsPlaying(int voice) const;
  int ActiveVoices() const;

  // Mixes the next frames of every voice into interleaved stereo floats under the ceiling: the
  // body of the audio callback, callable directly (tests, offline rendering).
  void Mix(float* stereo, int frames);

 private:
  struct Voice {
    int id;
    SoundPtr sound;
    double pos;   // in source samples
    double step;  // source samples per output frame
    float volume;
    bool loop;
    ClipMix mix;
    int64_t startedAt;  // output frame at which it started
    float fade = 1.0f;  // 1 while playing; falling to 0 once taken over
    bool fading = false;
  };

  static void Callback(void* self, uint8_t* stream, int len);
  // The master bus's limiter, in place over one mixed block.
  void Limit(float* stereo, int frames);
  uint32_t OpenDevice();

  mutable std::mutex _mutex;
  std::vector<Voice> _voices;
  int _nextId = 1;
  float _master = 1.0f;
  float _limiterEnvelope = 0.0f;  // the bus's peak, falling back at kLimiterRelease
  float _duck = 1.0f;             // the level of the other voices under a ducking one
  int64_t _mixed = 0;             // output frames mixed so far
  int _rate = kRate;
  uint32_t _device = 0;
  bool _subsystem = false;
  std::string _driver;
};

}  // namespace app
