/*
 * Keeps the mixer's voices matched to the world's audio sources. Each Update starts voices for new
 * keys, adjusts changed volumes and stops those whose source no longer reports them.
 */
#include "app/desktop/GameAudio.h"

#include <cmath>

#include "app/render/Assets.h"
#include "engine/audio/AudioSource.h"

namespace app {

GameAudio::~GameAudio() { StopAll(); }

Mixer::SoundPtr GameAudio::Sound(const std::string& clipName) {
  auto it = _sounds.find(clipName);
  if (it != _sounds.end()) return it->second;
  // The baked clip; a missing one plays as silence (and is logged once).
  auto loaded = std::make_shared<content::art::Sound>();
  Assets::Get().Clip(clipName, *loaded);
  Mixer::SoundPtr sound = loaded;
  // Cached even when the clip did not load, so each name is looked up once.
  _sounds.emplace(clipName, sound);
  return sound;
}

void GameAudio::StopAll() {
  for (auto& [key, playing] : _voices)
    if (playing.voice) _mixer.Stop(playing.voice);
  _voices.clear();
}

void GameAudio::Update(engine::World& world) {
  // Sources of an ended world are gone; a new world starts from silence.
  if (_world != &world) {
    StopAll();
    _world = &world;
  }
  // Marks left false after the loop below identify the voices to stop.
  for (auto& [key, playing] : _voices) playing.seen = false;
  for (const engine::AudioVoice& v : world.GetSystem<engine::AudioSystem>().Voices()) {
    if (!v.clip) continue;
    Key key{v.source, v.serial, v.oneShot};
    // A NaN or infinite volume becomes silence.
    float volume = std::isfinite(v.volume) ? std::fmin(std::fmax(v.volume, 0.0f), 1.0f) : 0.0f;
    // A filtered clip plays at zero volume rather than being skipped, so it can become audible
    // again midway.
    if (clipFilter && !clipFilter(v.clip->name)) volume = 0;
    auto it = _voices.find(key);
    if (it == _voices.end()) {
      Playing p;
      p.voice = _mixer.Play(Sound(v.clip->name), volume, v.loop, MixFor(v.clip->name));
      p.volume = volume;
      // Stored even if the voice is 0, so a sound that did not start is not retried every frame.
      it = _voices.emplace(key, p).first;
    } else if (it->second.voice && it->second.volume != volume) {
      _mixer.SetVolume(it->second.voice, volume);
      it->second.volume = volume;
    }
    it->second.seen = true;
  }
  for (auto it = _voices.begin(); it != _voices.end();) {
    if (!it->second.seen) {
      if (it->second.voice) _mixer.Stop(it->second.voice);
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app
