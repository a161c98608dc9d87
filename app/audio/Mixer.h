#pragma once
// A small SDL audio mixer: voices playing procedural clips, mixed to stereo float in the
// audio callback under a mutex. Without an output device it runs on SDL's "dummy" driver,
// so the game behaves the same with or without sound hardware.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "content/assets/Sound.h"

namespace app {

class Mixer {
 public:
  using SoundPtr = std::shared_ptr<const content::art::Sound>;

  static constexpr int kRate = 44100;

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

  // Starts a voice; returns its id (> 0), or 0 for an empty sound.
  int Play(SoundPtr sound, float volume = 1.0f, bool loop = false);
  void Stop(int voice);
  void StopAll();
  void SetVolume(int voice, float volume);
  void SetMasterVolume(float volume);
  // True from Play until the voice ends (a loop never ends) or is stopped.
  bool IsPlaying(int voice) const;
  int ActiveVoices() const;

  // Mixes the next frames of every voice into interleaved stereo floats in [-1, 1]: the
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
  };

  static void Callback(void* self, uint8_t* stream, int len);
  uint32_t OpenDevice();

  mutable std::mutex _mutex;
  std::vector<Voice> _voices;
  int _nextId = 1;
  float _master = 1.0f;
  int _rate = kRate;
  uint32_t _device = 0;
  bool _subsystem = false;
  std::string _driver;
};

}  // namespace app
