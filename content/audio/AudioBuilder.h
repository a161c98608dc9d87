#pragma once
// The game scene's audio and settings: the audio manager with its three channels and clips,
// the settings panel with its sound and vibration switches under the HUD, and the camera's
// fit to the screen.
#include <memory>

#include "content/assets/SoundId.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace content {

using assets::SoundId;

// The clip of one of the game's baked sounds, its length taken from the baked index; made
// once per sound and shared. Null for kNoSound (or an id past the index).
std::shared_ptr<const engine::AudioClip> SoundClip(SoundId id);

// Creates the AudioManager, then finds the HUD the gameplay content made ("HUD",
// "SettingsButton", the UIController and "Main Camera") and adds the SettingsPanel with
// SettingsCloseButton, SoundToggle and VibrationToggle, wired to the settings button. Call
// inside the game scene's build, after BuildGameplay.
void BuildAudio(engine::World& world);

// Every button of the scene clicks when pressed (a press of a button that is not
// interactable does nothing, and stays silent). Call once the whole scene is built.
void BindClickSounds(engine::World& world);

}  // namespace content
