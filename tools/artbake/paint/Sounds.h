#pragma once
// The game's procedural sounds, synthesised by name: a seamless music loop, three room
// ambiences (seamless loops too) and the short effects. Fixed seeds: the same name always
// gives the same samples.
#include <span>
#include <string_view>

#include "content/assets/Sound.h"

namespace content::art {

inline constexpr int kSoundRate = 44100;

// Every sound name, in a stable order.
std::span<const std::string_view> SoundNames();
// Whether the sound is meant to loop (music and ambiences).
bool SoundLoops(std::string_view name);
// An unknown name gives an empty sound.
Sound MakeSound(std::string_view name);

}  // namespace content::art
