/*
 * Measures how much of a pixel a disc covers by summing the alpha of a disc picture over the
 * matching rectangle of texels. SetDisc has to run first: it stores the picture and a chain of
 * halved copies, and until then coverage is 0. DiscArea does the measuring after Pick chooses a
 * copy to suit the radius. Disc calls it once per pixel, while RoundRect calls it for corner
 * pieces and uses plain rectangle areas elsewhere.
 */
#include "app/render/ShapeMasks.h"

#include <algorithm>
#include <cmath>

namespace app {

// Old levels are dropped before the checks, so a rejected picture (empty, not square, or with a
// radius that is not positive) leaves the masks empty.
void ShapeMasks::SetDisc(const content::art::Image& disc, float radius) {
  _levels.clear();
  if (disc.Empty() || disc.w != disc.h || !(radius > 0)) return;
  Level top;
  top.size = disc.w;
  top.radius = radius;
  top.alpha.resize(disc.rgba.size());
  // Alpha is the low byte of the packed colour, turned into 0 to 1.
  for (size_t i = 0; i < disc.rgba.size(); ++i) top.alpha[i] = static_cast<float>(disc.rgba[i] & 0xFFu) / 255.0f;
  _levels.push_back(std::move(top));
  // Halvings (2 x 2 averages) down to 8 texels.
  while (_levels.back().size >= 16 && _levels.back().size % 2 == 0) {
    const Level& big = _levels.back();
    Level half;
    half.size = big.size / 2;
    half.radius = big.radius * 0.5f;
    half.alpha.resize(static_cast<size_t>(half.size) * half.size);
    for (int y = 0; y < half.size; ++y)
      for (int x = 0; x < half.size; ++x) {
        const float* a = &big.alpha[static_cast<size_t>(2 * y) * big.size + 2 * x];
        half.alpha[static_cast<size_t>(y) * half.size + x] = 0.25f * (a[0] + a[1] + a[big.size] + a[big.size + 1]);
      }
    // Must stay the last step: growing the vector can move the levels and leave the reference big
    // dangling.
    _levels.push_back(std::move(half));
  }
}

// Levels run from large to small, so the last match is the smallest that is fine enough. With
// radii 120, 60, 30 and 15 and r = 10, the one of 30 is chosen. Needs at least one level.
const ShapeMasks::Level& ShapeMasks::Pick(float r) const {
  // The smallest picture with at least two texels per pixel (or the largest there is).
  const Level* best = &_levels.front();
  for (const Level& l : _levels)
    if (l.radius >= 2.0f * r) best = &l;
  return *best;
}

float ShapeMasks::DiscArea(engine::Vec2 c, float r, float x0, float y0, float x1, float y1) const {
  if (_levels.empty() || !(r > 0) || !(x1 > x0) || !(y1 > y0)) return 0.0f;
  // Wholly inside or wholly outside: no texel to read.
  float nx = std::clamp(c.x, x0, x1) - c.x, ny = std::clamp(c.y, y0, y1) - c.y;
  float near = std::sqrt(nx * nx + ny * ny);
  if (near >= r + 1.0f) return 0.0f;
  float fx = std::max(std::fabs(x0 - c.x), std::fabs(x1 - c.x)), fy = std::max(std::fabs(y0 - c.y), std::fabs(y1 - c.y));
  if (std::sqrt(fx * fx + fy * fy) <= r - 1.0f) return (x1 - x0) * (y1 - y0);
  const Level& l = Pick(r);
  float s = l.radius / r;  // texels per pixel
  float half = static_cast<float>(l.size) * 0.5f;
  float u0 = (x0 - c.x) * s + half, u1 = (x1 - c.x) * s + half;
  float v0 = (y0 - c.y) * s + half, v1 = (y1 - c.y) * s + half;
  // Reached when even the largest level has a smaller radius than the one asked for.
  if (s < 1.0f) {
    // Texels larger than the pixel: the bilinear value at the rectangle's centre.
    float u = 0.5f * (u0 + u1) - 0.5f, v = 0.5f * (v0 + v1) - 0.5f;
    int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
    float au = u - static_cast<float>(iu), av = v - static_cast<float>(iv);
    auto at = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= l.size || y >= l.size) return 0.0f;
      return l.alpha[static_cast<size_t>(y) * l.size + x];
    };
    float top = at(iu, iv) * (1 - au) + at(iu + 1, iv) * au;
    float bottom = at(iu, iv + 1) * (1 - au) + at(iu + 1, iv + 1) * au;
    return (top * (1 - av) + bottom * av) * (x1 - x0) * (y1 - y0);
  }
  int i0 = std::max(0, static_cast<int>(std::floor(u0))), i1 = std::min(l.size, static_cast<int>(std::ceil(u1)));
  int j0 = std::max(0, static_cast<int>(std::floor(v0))), j1 = std::min(l.size, static_cast<int>(std::ceil(v1)));
  float sum = 0;
  for (int j = j0; j < j1; ++j) {
    // The part of the texel row inside the rectangle: from 2.25 to 5, rows 2, 3 and 4 weigh 0.75,
    // 1 and 1.
    float wy = std::min(v1, static_cast<float>(j + 1)) - std::max(v0, static_cast<float>(j));
    if (wy <= 0) continue;
    const float* row = &l.alpha[static_cast<size_t>(j) * l.size];
    float acc = 0;
    for (int i = i0; i < i1; ++i) {
      float wx = std::min(u1, static_cast<float>(i + 1)) - std::max(u0, static_cast<float>(i));
      if (wx > 0) acc += row[i] * wx;
    }
    sum += acc * wy;
  }
  // Converts texel area to pixel area: at 3 texels per pixel a full pixel sums to 9 and gives 1.
  return sum / (s * s);
}

std::vector<float> ShapeMasks::Disc(engine::Vec2 c, float r, int w, int h) const {
  std::vector<float> out(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[static_cast<size_t>(y) * w + x] = std::min(1.0f, DiscArea(c, r, static_cast<float>(x), static_cast<float>(y),
                                                                    static_cast<float>(x + 1), static_cast<float>(y + 1)));
  return out;
}

std::vector<float> ShapeMasks::RoundRect(float l, float t, float r, float b, float radius, int w, int h) const {
  std::vector<float> out(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), 0.0f);
  if (!(r > l) || !(b > t)) return out;
  // Limiting the radius keeps the band edges below in ascending order. At exactly half the side
  // the middle band is empty and gets skipped.
  float rad = std::clamp(radius, 0.0f, 0.5f * std::min(r - l, b - t));
  // Three bands each way: the corners' (read from the disc), the straight middle.
  float xs[4] = {l, l + rad, r - rad, r}, ys[4] = {t, t + rad, b - rad, b};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float px0 = static_cast<float>(x), px1 = px0 + 1, py0 = static_cast<float>(y), py1 = py0 + 1;
      float cov = 0;
      // A pixel is cut into up to nine pieces whose areas add up. From 0 to 10 with radius 3 the
      // edges are 0, 3, 7 and 10, so pixel 2 is all corner band and pixel 3 all middle. With
      // radius 0 everything falls in the middle band.
      for (int bj = 0; bj < 3; ++bj) {
        float sy0 = std::max(py0, ys[bj]), sy1 = std::min(py1, ys[bj + 1]);
        if (sy1 <= sy0) continue;
        for (int bi = 0; bi < 3; ++bi) {
          float sx0 = std::max(px0, xs[bi]), sx1 = std::min(px1, xs[bi + 1]);
          if (sx1 <= sx0) continue;
          if (bi != 1 && bj != 1 && rad > 0)
            cov += DiscArea({bi == 0 ? xs[1] : xs[2], bj == 0 ? ys[1] : ys[2]}, rad, sx0, sy0, sx1, sy1);
          else cov += (sx1 - sx0) * (sy1 - sy0);
        }
      }
      out[static_cast<size_t>(y) * w + x] = std::clamp(cov, 0.0f, 1.0f);
    }
  return out;
}

}  // namespace app
