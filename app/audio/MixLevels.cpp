#include "app/audio/MixLevels.h"

#include <array>
#include <utility>

namespace app {

namespace {

// Levels measured against the music loop (about -17 dBFS RMS): each effect, alone, peaks in
// its loudest 50 ms at roughly the music's loudest moments; a shower of one clip is held to a
// few voices so that it sounds busy without adding up.
constexpr std::array<std::pair<std::string_view, ClipMix>, 11> kClipMix{{
    {"music_loop", {1.0f, 1, 0.0f, false}},
    {"ambience_factory", {0.8f, 1, 0.0f, false}},
    {"ambience_junk", {0.8f, 1, 0.0f, false}},
    {"ambience_park", {0.8f, 1, 0.0f, false}},
    {"coin", {0.36f, 3, 0.06f, false}},
    {"hit", {0.55f, 4, 0.03f, false}},
    {"arrow", {0.55f, 4, 0.03f, false}},
    {"death", {0.45f, 3, 0.05f, false}},
    {"merge", {0.55f, 2, 0.05f, false}},
    {"whoosh", {0.6f, 2, 0.05f, false}},
    {"level_up", {0.9f, 1, 0.0f, true}},
}};

}  // namespace

ClipMix MixFor(std::string_view clipName) {
  for (const auto& [name, mix] : kClipMix)
    if (name == clipName) return mix;
  return ClipMix{};
}

}  // namespace app
