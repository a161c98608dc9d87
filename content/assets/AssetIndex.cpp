/*
 * Finds baked sprites and clips by name, scanning from the front, or by id, which is the place in
 * the table, and turns an animation phase into a frame number.
 */
#include "content/assets/AssetIndex.h"
#include "content/assets/SoundId.h"
#include "content/assets/SpriteId.h"

#include <algorithm>
#include <cmath>

namespace content::assets {

int FrameAtPhase(art::UnitPose pose, float phase) {
  if (!std::isfinite(phase)) phase = 0;
  if (PoseLoops(pose)) {
    phase -= std::floor(phase);
    // For a tiny negative phase the subtraction can round to exactly 1, which would give frame 8;
    // the cap keeps it at 7.
    return std::min(static_cast<int>(phase * kUnitFramesPerPose), kUnitFramesPerPose - 1);
  }
  phase = std::clamp(phase, 0.0f, 1.0f);
  // These poses have a ninth frame: phase 0.5 gives 4, and only phase 1 gives 8, the end frame.
  return std::min(static_cast<int>(phase * kUnitFramesPerPose), kUnitFramesPerPose);
}

const SpriteEntry* FindSprite(std::string_view name) {
  for (const SpriteEntry& s : Sprites())
    if (s.name == name) return &s;
  return nullptr;
}

const SpriteEntry* Sprite(SpriteId id) {
  auto all = Sprites();
  return id.index < all.size() ? &all[id.index] : nullptr;
}

std::string_view SpriteName(SpriteId id) {
  const SpriteEntry* s = Sprite(id);
  return s ? s->name : std::string_view();
}

const ClipEntry* FindClip(std::string_view name) {
  for (const ClipEntry& c : Clips())
    if (c.name == name) return &c;
  return nullptr;
}

const ClipEntry* Clip(SoundId id) {
  auto all = Clips();
  return id.index < all.size() ? &all[id.index] : nullptr;
}

}  // namespace content::assets
