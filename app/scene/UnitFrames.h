// Internal to the scene renderer: units drawn from a few painted frame sizes.
//
// Painting a unit frame is the costly part of a fight (a few milliseconds for a frame a
// hundred pixels tall), and units moving in depth ask for ever new sizes. Each frame of a
// look is therefore painted once per view at two sizes - the size a unit has at the near
// edge of the room (on a ladder of 30% steps) and half of it - kept as a texture of the
// canvas's renderer, and copied scaled down to the size asked for from the smallest of the
// two that is large enough. Both sizes are functions of the view alone, so a frame's pixels
// never depend on the frames drawn before it.
//
// The textures belong to the renderer of the canvas drawn on: the canvas must outlive this
// object, or ReleaseTextures must be called before its renderer goes away.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_set>

#include "app/render/Canvas.h"
#include "app/render/LruCache.h"
#include "content/visuals/UnitLook.h"
#include "content/assets/AssetIndex.h"

namespace app::scene {

class UnitFrames {
 public:
  UnitFrames();
  ~UnitFrames();
  UnitFrames(const UnitFrames&) = delete;
  UnitFrames& operator=(const UnitFrames&) = delete;

  // The unit with its feet at (x, y), its frame framePx pixels tall (content::art's frame
  // box), with the level badge in the poses that show it. viewPx: a unit's frame size at
  // the near edge of the room (0: framePx).
  // flash (0..1) lightens the figure, as a hit landing.
  void Draw(Canvas& canvas, float x, float y, int framePx, int viewPx, const content::art::UnitLook& look, float flash = 0);

  // Paints ahead, for at most `budgetMs` of wall time, the frames a unit of this look may
  // soon need in a view: every frame of its walk, attack, idle and death poses at the
  // smaller size, and at the larger one too when `nearToo` (a unit drawn that large now).
  // Returns true when nothing of it is left to paint. Needs a canvas drawn on before.
  bool Prewarm(content::art::UnitLook look, int viewPx, bool nearToo, double budgetMs);

  // Whether a unit of framePx in a view of viewPx is drawn from the larger size.
  static bool UsesLargeSize(int framePx, int viewPx);

  // Destroys the textures (their renderer must still exist).
  void ReleaseTextures();

  size_t paintedFrames() const { return _painted; }
  size_t textureBytes() const { return _frames.Bytes(); }

  // The bytes of frames kept for a view whose nearest unit is viewPx: what a fight of the
  // most looks draws there (the cache grows to it and not beyond).
  static size_t FrameBudget(int viewPx);

  // The smallest size of the 30% ladder at or above px.
  static int CanonicalSize(int px);

 private:
  struct Frame {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // the painted pixels' box inside the square frame
    int size = 0;                    // the square frame's side
    int texW = 0, texH = 0;          // the texture's own pixels
  };
  const Frame& Get(const content::art::UnitLook& look, int frame, int size);
  static int LookId(const content::art::UnitLook& look);  // kind, side and level
  void Bind(Canvas& canvas);

  SDL_Renderer* _renderer = nullptr;
  const Canvas* _canvas = nullptr;  // the canvas of the frame last drawn, and its number
  uint64_t _canvasFrame = 0;
  uint64_t _tick = 0;  // canvas frames seen
  struct LookUse {
    uint64_t lastUsed = 0;                 // the tick a unit of the look was last drawn or prewarmed
    std::unordered_set<std::string> keys;  // its frames made since its frames last went
  };
  std::map<int, LookUse> _looks;
  LruCache<Frame> _frames;
  size_t _painted = 0;
};

// Animation frames per pose (the phase is rounded down to one of them).
inline constexpr int kUnitFramesPerPose = content::assets::kUnitFramesPerPose;

// The frame of a pose at a phase: idle and walk wrap round, the others hold their end.
int UnitFrameIndex(content::art::UnitPose pose, float phase);

}  // namespace app::scene
