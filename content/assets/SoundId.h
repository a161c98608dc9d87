#pragma once
// A clip of the baked sounds, by its place in the index (game::SoundId). Content names clips
// only through the constants the art bake writes (content::assets::sound::coin, ...), so a
// clip the bake does not make fails to build.
#include <string_view>

#include "game/audio/SoundId.h"

namespace content::assets {

using game::kNoSound;
using game::SoundId;

struct ClipEntry;

// The clip's entry in the index; null for kNoSound (or an id past the index).
const ClipEntry* Clip(SoundId id);

}  // namespace content::assets

// The generated constants, one for every baked clip.
#include "content/assets/SoundIds.h"
