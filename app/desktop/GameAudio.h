#pragma once
// Plays the engine's audio sources through the SDL mixer: once per frame it compares what
// the world says is playing (AudioSystem::Voices) with the mixer's voices, starts the new
// playbacks with the baked clip of the same name, follows volume changes and stops
// what has ended.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/Mixer.h"
#include "engine/core/World.h"

namespace engine {
class AudioSource;
}

namespace app {

class GameAudio {
 public:
  explicit GameAudio(Mixer& mixer) : _mixer(mixer) {}
  ~GameAudio();

  void Update(engine::World& world);
  // Stops every voice this bridge started.
  void StopAll();

  int activeVoices() const { return static_cast<int>(_voices.size()); }

  // When set, the clips it turns down play silently (still in the mix, so a ducking clip
  // still ducks): a measurement of one part of the mix as the player hears it.
  std::function<bool(const std::string& clipName)> clipFilter;

 private:
  struct Key {
    const engine::AudioSource* source;
    uint64_t serial;
    bool oneShot;
    bool operator<(const Key& o) const {
      if (source != o.source) return source < o.source;
      if (serial != o.serial) return serial < o.serial;
      return oneShot < o.oneShot;
    }
  };
  struct Playing {
    int voice = 0;  // 0: the clip has no sound (nothing plays)
    float volume = 0;
    bool seen = false;
  };

  Mixer::SoundPtr Sound(const std::string& clipName);

  Mixer& _mixer;
  const engine::World* _world = nullptr;
  std::map<Key, Playing> _voices;
  std::map<std::string, Mixer::SoundPtr> _sounds;
};

}  // namespace app
