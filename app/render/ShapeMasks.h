#pragma once
// The coverage of the canvas's shapes, read from one baked picture: the white disc the art
// bake makes (sprite "shape_disc"). A pixel's coverage is the area of the disc inside it,
// summed over the disc's texels at a size two to four texels per pixel (the baked picture
// and its halvings), so every circle, ring and rounded corner comes out anti-aliased at
// any radius and sub-pixel position with nothing painted while the game runs.
#include <vector>

#include "content/assets/Image.h"
#include "engine/math/Math.h"

namespace app {

class ShapeMasks {
 public:
  // Takes the baked disc (its alpha) and makes its halvings; an empty picture leaves the
  // masks empty (every coverage reads 0).
  void SetDisc(const content::art::Image& disc, float radius);
  bool Ready() const { return !_levels.empty(); }

  // The area (in pixels) of the disc of centre c and radius r inside [x0, x1) x [y0, y1).
  float DiscArea(engine::Vec2 c, float r, float x0, float y0, float x1, float y1) const;

  // Coverage grids of w x h pixels, row-major, each value in [0, 1]; coordinates are the
  // grid's own pixels.
  std::vector<float> Disc(engine::Vec2 c, float r, int w, int h) const;
  // The rounded rectangle [l, r) x [t, b) with corner radius `radius` (at most half the
  // shorter side).
  std::vector<float> RoundRect(float l, float t, float r, float b, float radius, int w, int h) const;

 private:
  struct Level {
    int size = 0;      // square, texels
    float radius = 0;  // the disc's radius in texels, about the centre (size / 2)
    std::vector<float> alpha;
  };
  const Level& Pick(float r) const;
  std::vector<Level> _levels;
};

}  // namespace app
