#pragma once
// The index of the baked art and sounds: where each sprite's and unit frame's PNG sits in
// its packed file, each sprite's design size, slice insets and pivot, and each clip's file and
// length. The bake tool writes the tables at build time; the game reads them to load and
// draw the atlases, and to learn a clip's length without decoding it.
#include <span>
#include <string_view>

#include "content/assets/Image.h"
#include "content/visuals/UnitLook.h"
#include "engine/math/Math.h"
#include "engine/render/SpriteId.h"

namespace content::assets {

// Unit frames are baked as squares of this many pixels (content::art's frame box scaled).
inline constexpr int kUnitFrameSize = 224;
// Frames per pose: idle and walk loop over kUnitFramesPerPose frames; attack, death and
// the merge hide also have their end frame.
inline constexpr int kUnitFramesPerPose = 8;
inline constexpr int kUnitPoseCount = 5;
inline constexpr int kUnitLevels = 10;
inline constexpr int kUnitLookCount = 2 * 2 * kUnitLevels;

inline constexpr bool PoseLoops(art::UnitPose pose) { return pose == art::UnitPose::Idle || pose == art::UnitPose::Walk; }
inline constexpr int FramesInPose(art::UnitPose pose) { return PoseLoops(pose) ? kUnitFramesPerPose : kUnitFramesPerPose + 1; }
// The first frame of a pose among a look's frames, and a look's frame count.
inline constexpr int PoseFrameOffset(art::UnitPose pose) {
  int at = 0;
  for (int p = 0; p < static_cast<int>(pose); ++p) at += FramesInPose(static_cast<art::UnitPose>(p));
  return at;
}
inline constexpr int kFramesPerLook = PoseFrameOffset(art::UnitPose::MergeHide) + FramesInPose(art::UnitPose::MergeHide);

// A look's index among kUnitLookCount (level clamped to 1..10).
inline constexpr int LookIndex(art::UnitKind kind, art::UnitSide side, int level) {
  level = level < 1 ? 1 : (level > kUnitLevels ? kUnitLevels : level);
  return ((static_cast<int>(kind) * 2) + static_cast<int>(side)) * kUnitLevels + (level - 1);
}

// The frame of a pose shown at a phase: idle and walk wrap round, the others hold their end.
int FrameAtPhase(art::UnitPose pose, float phase);

struct Region {
  int page = 0;
  int x = 0, y = 0, w = 0, h = 0;  // pixels; each picture is its own image (page, x, y are 0)
};

struct SpriteEntry {
  std::string_view name;
  int w = 0, h = 0;                        // the design size (the size it is baked at)
  art::SliceInsets slices;                 // design pixels; non-empty for 9-slice sprites
  engine::Vec2 pivot;                      // design pixels
  Region region;                           // w, h: the baked picture's size
  unsigned fileOffset = 0, fileBytes = 0;  // its PNG inside SpriteFile()
};

struct UnitFrameEntry {
  Region region;                           // the painted box (w, h; a frame is a picture of its own)
  int offsetX = 0, offsetY = 0;            // the box's top-left inside the kUnitFrameSize square
  unsigned fileOffset = 0, fileBytes = 0;  // the frame's PNG inside its look's file (0 bytes: nothing painted)
};

struct ClipEntry {
  std::string_view name;
  std::string_view file;  // in the assets directory
  int rate = 0;
  int samples = 0;
  bool loops = false;
  float Seconds() const { return rate > 0 ? static_cast<float>(samples) / static_cast<float>(rate) : 0.0f; }
};

// Every sprite in a stable order; the file of their PNG images, one after another.
std::span<const SpriteEntry> Sprites();
std::string_view SpriteFile();
// Null for an unknown name.
const SpriteEntry* FindSprite(std::string_view name);
// A sprite's entry and name by its id (content/assets/SpriteId.h has the constants); null
// and empty for kNoSprite or an id past the index.
const SpriteEntry* Sprite(engine::SpriteId id);
std::string_view SpriteName(engine::SpriteId id);

// A unit look's file (its frames' PNG images one after another), and the look's frames
// (kFramesPerLook, pose by pose), each with its byte range in that file.
std::string_view UnitFile(int lookIndex);
const UnitFrameEntry& UnitFrame(int lookIndex, int frameInLook);

// Every clip in a stable order (a clip's place is its game::SoundId; content/assets/SoundId.h
// has the constants); null for an unknown name.
std::span<const ClipEntry> Clips();
const ClipEntry* FindClip(std::string_view name);

// A hash of every baked file's bytes (the build's art, in one number).
std::string_view BakeHash();

}  // namespace content::assets
