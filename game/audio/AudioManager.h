#pragma once
// The game's three audio channels (music, ambience, sound effects): all three follow the
// player's sound setting, random ambience clips start now and then, and the music can be
// changed with a fade-out.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "game/audio/SoundId.h"
#include "game/core/Singleton.h"

namespace game {

// Volume of every channel for a stored "sound" preference: 1 only for 1.
float SoundVolume(int storedSound);

class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr const char* kSoundKey = "sound";
  static constexpr const char* kUpdateMusicOperation = "UpdateMusic";
  static constexpr float kUpdateMusicDelay = 0.01f;  // seconds after the start
  // Each fixed step with no ambience playing, a draw from 0..100 below this starts a clip.
  static constexpr float kAmbienceChance = 1;

  // Set in the scene.
  engine::AudioSource* _musicSource = nullptr;  // clip and looping from the scene
  engine::AudioSource* _ambienceSource = nullptr;
  engine::AudioSource* _soundSource = nullptr;  // the sound-effect channel
  std::vector<std::shared_ptr<const engine::AudioClip>> _ambienceSounds;
  // The sound effects by id (a SoundId's index is its place here): every baked clip.
  std::vector<std::shared_ptr<const engine::AudioClip>> _soundEffects;

  void Awake() override;
  void Start() override;

  // Applies the "sound" preference to the three channels.
  void UpdateSettings();
  // Fades the music out and starts `music` instead.
  void ChangeMusic(std::shared_ptr<const engine::AudioClip> music);
  // Plays that sound effect once on the sound-effect channel. kNoSound (a clip the scene
  // left unset) plays nothing; an id with no clip here plays nothing and is logged.
  void PlaySound(SoundId sound);
  // Plays a sound effect on the live audio manager, if there is one.
  static void Effect(SoundId sound) {
    if (AudioManager* a = Instante()) a->PlaySound(sound);
  }

  engine::Routine AmbienceSoundDelay();
  engine::Routine ChangeMusicDelay(std::shared_ptr<const engine::AudioClip> music);

 private:
  // The scheduled start of the music: applies the sound setting again, then plays the music
  // source's clip unless it already plays.
  void UpdateMusic();

  engine::RoutineId _musicChange = 0;
};

}  // namespace game
