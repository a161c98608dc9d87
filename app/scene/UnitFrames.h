// Internal to the scene renderer: units drawn from a small set of painted frame sizes.
//
// Painting a unit frame is the costly part of a fight (a few milliseconds for a frame a
// hundred pixels tall), and units moving in depth ask for ever new sizes. Each frame of a
// look is therefore painted once, at one canonical size for the whole view (the size a unit
// has at the near edge of the room, on a ladder of 30% steps), and resampled to the size
// asked for, which costs a fraction of a paint; the canvas caches the resampled frame like
// any other image. The canonical size is a function of the view alone, so a frame's pixels
// never depend on the frames drawn before it.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/render/Canvas.h"
#include "app/render/LruCache.h"
#include "content/art/Image.h"
#include "content/art/UnitArt.h"

namespace app::scene {

class UnitFrames {
 public:
  UnitFrames();

  // The unit with its feet at (x, y), its frame framePx pixels tall (content::art's frame
  // box), with the level badge in the poses that show it; painted at CanonicalSize(viewPx)
  // (or framePx's, if larger).
  void Draw(Canvas& canvas, float x, float y, int framePx, int viewPx, const content::art::UnitLook& look);

  size_t paintedFrames() const { return _painted; }

  // Paints ahead, for at most `budgetMs` of wall time, the frames a unit of this look may
  // soon need in a view: every frame of its walk, attack, idle and death poses. Returns true
  // when nothing of it is left to paint.
  bool Prewarm(content::art::UnitLook look, int viewPx, double budgetMs);

  // The smallest canonical size at or above px.
  static int CanonicalSize(int px);

 private:

  struct Canonical {
    content::art::Image image;  // cropped to the painted pixels
    int x = 0, y = 0;           // where the crop sits in the square frame
    int size = 0;               // the square frame's side
  };
  const Canonical& Frame(const content::art::UnitLook& look, int frame, int size);

  LruCache<Canonical> _canonical;
  // Where each resampled frame the canvas holds sits relative to its square frame.
  std::unordered_map<std::string, std::pair<int, int>> _offsets;
  size_t _painted = 0;
};

// Animation frames per pose (the phase is rounded down to one of them).
inline constexpr int kUnitFramesPerPose = 16;

// The frame of a pose at a phase: idle and walk wrap round, the others hold their end.
int UnitFrameIndex(content::art::UnitPose pose, float phase);

}  // namespace app::scene
