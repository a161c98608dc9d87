#include "game/audio/AudioManager.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"

namespace game {

float SoundVolume(int storedSound) { return storedSound == 1 ? 1.0f : 0.0f; }

namespace {
bool SameClip(const std::shared_ptr<const engine::AudioClip>& a, const std::shared_ptr<const engine::AudioClip>& b) {
  if (a == b) return true;
  return a && b && a->name == b->name;
}
}  // namespace

void AudioManager::Awake() {
  Singleton::Awake();
  RegisterOperation(kUpdateMusicOperation, [this] { UpdateMusic(); });
}

void AudioManager::Start() {
  UpdateSettings();
  Invoke(std::string_view(kUpdateMusicOperation), kUpdateMusicDelay);
  StartRoutine(AmbienceSoundDelay());
}

void AudioManager::UpdateSettings() {
  float volume = SoundVolume(engine::PlayerPrefs::GetInt(kSoundKey, 0));
  for (engine::AudioSource* source : {_musicSource, _soundSource, _ambienceSource})
    if (source) source->volume = volume;
}

void AudioManager::UpdateMusic() {
  // The first start of the game creates the "sound" key (on) in the save loader's start,
  // after this service's own: apply the setting once more before the music begins, or a
  // fresh install would stay silent until the next launch.
  UpdateSettings();
  if (_musicSource && _musicSource->clip && !_musicSource->isPlaying()) _musicSource->Play();
}

void AudioManager::ChangeMusic(std::shared_ptr<const engine::AudioClip> music) {
  // One change at a time: a newer change takes over from where the fade has got to.
  if (_musicChange) StopRoutine(_musicChange);
  _musicChange = StartRoutine(ChangeMusicDelay(std::move(music)));
}

void AudioManager::PlaySound(SoundId sound) {
  if (!_soundSource || !sound) return;
  const std::shared_ptr<const engine::AudioClip>* clip = sound.index < _soundEffects.size() ? &_soundEffects[sound.index]
                                                                                            : nullptr;
  if (!clip || !*clip) {
    engine::Log::Write("AudioManager: no clip for sound " + std::to_string(sound.index));
    return;
  }
  _soundSource->PlayOneShot(*clip);
}

engine::Routine AudioManager::AmbienceSoundDelay() {
  for (;;) {
    if (_ambienceSource && !_ambienceSource->isPlaying() && engine::Random::Range(0.0f, 100.0f) < kAmbienceChance &&
        !_ambienceSounds.empty()) {
      int count = static_cast<int>(_ambienceSounds.size());
      _ambienceSource->clip = _ambienceSounds[static_cast<size_t>(engine::Random::Range(0, count))];
      _ambienceSource->Play();
    }
    co_await engine::Wait::FixedStep();
  }
}

engine::Routine AudioManager::ChangeMusicDelay(std::shared_ptr<const engine::AudioClip> music) {
  if (!_musicSource || !music || SameClip(_musicSource->clip, music)) co_return;
  // Fade out by the frame time per step: one second from full volume.
  for (;;) {
    _musicSource->volume -= engine::Time::deltaTime();
    if (!(_musicSource->volume > 0)) break;
    co_await engine::Wait::FixedStep();
  }
  _musicSource->clip = music;
  _musicSource->Play();
  // Back up at once, to what the sound setting allows.
  _musicSource->volume = SoundVolume(engine::PlayerPrefs::GetInt(kSoundKey, 0));
}

}  // namespace game
