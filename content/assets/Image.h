#pragma once
// A straight-alpha RGBA image (a baked picture as the game decodes it, or one the bake's
// painters make), and the CPU operations the renderer uses to fit an image to an exact size
// without scaling at draw time. The art's run-time types (here, content/assets/Sound.h and
// content/visuals) keep the namespace content::art.
#include <cstdint>
#include <vector>

#include "content/visuals/Rgba.h"

namespace content::art {

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> rgba;  // row-major, top row first, each pixel 0xRRGGBBAA

  bool Empty() const { return w <= 0 || h <= 0; }
  Rgba At(int x, int y) const { return Rgba::FromPacked(rgba[static_cast<size_t>(y) * w + x]); }
};

// Distances in pixels from each edge of a 9-slice image: the corners keep their size, the
// edges stretch along one axis and the centre along both.
struct SliceInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

// Area-averaging resample (premultiplied, so transparent pixels do not bleed dark fringes).
Image Resize(const Image& src, int w, int h);

// Builds a w x h image from a 9-slice source; corners drawn at cornerScale of their size.
Image NineSlice(const Image& src, SliceInsets insets, int w, int h, float cornerScale = 1.0f);

}  // namespace content::art
