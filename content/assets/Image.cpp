/*
 * Fits images to an exact pixel size on the CPU. Resize sends the whole picture through
 * ResampleRegion, while NineSlice sends it nine cells that land in one output image.
 * ResampleRegion unpacks pixels to premultiplied floats with Load, sums them by the weights from
 * AddSpan and packs the result with Store. Both public functions start from a transparent output
 * and return it as it is when either image is empty.
 */
#include "content/assets/Image.h"

#include <algorithm>
#include <cmath>

namespace content::art {

namespace {

struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
};

Premul Load(uint32_t p) {
  Rgba c = Rgba::FromPacked(p);
  float a = c.a / 255.0f;
  return {c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
}

// Divides the alpha back out and rounds to the nearest byte: r 0.25 at alpha 0.5 is 0.5, stored as
// 128. Zero alpha would divide by zero, so such a pixel becomes 0 in all channels.
uint32_t Store(const Premul& p) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
  if (p.a <= 0.0f) return 0;
  float inv = 1.0f / p.a;
  return Rgba{byte(p.r * inv), byte(p.g * inv), byte(p.b * inv), byte(p.a)}.Packed();
}

// Weights of source cells [i, i+1) overlapping the destination cell [d0, d1) in source units.
void AddSpan(float d0, float d1, int n, std::vector<std::pair<int, float>>& out) {
  out.clear();
  int i0 = std::max(0, static_cast<int>(std::floor(d0)));
  int i1 = std::min(n, static_cast<int>(std::ceil(d1)));
  for (int i = i0; i < i1; ++i) {
    float lo = std::max(d0, static_cast<float>(i));
    float hi = std::min(d1, static_cast<float>(i + 1));
    if (hi > lo) out.emplace_back(i, hi - lo);
  }
  // When no cell overlaps the span, the nearest one is taken whole, so a destination pixel always
  // has a source.
  if (out.empty() && n > 0) out.emplace_back(std::clamp(i0, 0, n - 1), 1.0f);
}

// Resamples the region [sx, sx+sw) x [sy, sy+sh) of src into the region of dst.
void ResampleRegion(const Image& src, int sx, int sy, int sw, int sh, Image& dst, int dx, int dy, int dw, int dh) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // Each destination column's source spans, one after another.
  std::vector<std::pair<int, float>> xs, span;
  // Column x owns the entries of xs from xFrom[x] up to xFrom[x + 1], so the column weights are
  // worked out once and reused by each row.
  std::vector<size_t> xFrom(static_cast<size_t>(dw) + 1, 0);
  float fx = static_cast<float>(sw) / static_cast<float>(dw);
  float fy = static_cast<float>(sh) / static_cast<float>(dh);
  for (int x = 0; x < dw; ++x) {
    float a = x * fx, b = (x + 1) * fx;
    if (fx < 1.0f) {  // magnifying: a one-pixel tent around the sample point
      // The span's overlaps become linear blend weights: going from 2 pixels to 4, fx is 0.5 and x
      // = 1 gives c = 0.25, so cell 0 weighs 0.75 and cell 1 weighs 0.25.
      float c = (x + 0.5f) * fx - 0.5f;
      a = c;
      b = c + 1.0f;
    }
    AddSpan(a, b, sw, span);
    xs.insert(xs.end(), span.begin(), span.end());
    xFrom[static_cast<size_t>(x) + 1] = xs.size();
  }
  // The region premultiplied once (a source row serves several destination rows).
  std::vector<Premul> pre(static_cast<size_t>(sw) * static_cast<size_t>(sh));
  for (int iy = 0; iy < sh; ++iy) {
    const uint32_t* from = src.rgba.data() + static_cast<size_t>(sy + iy) * src.w + sx;
    Premul* to = pre.data() + static_cast<size_t>(iy) * sw;
    for (int ix = 0; ix < sw; ++ix) to[ix] = Load(from[ix]);
  }
  // Separable: each destination row first sums its source rows per source column, then
  // each destination pixel sums its columns of that row.
  std::vector<std::pair<int, float>> ys;
  std::vector<Premul> row(static_cast<size_t>(sw));
  for (int y = 0; y < dh; ++y) {
    float a = y * fy, b = (y + 1) * fy;
    if (fy < 1.0f) {
      float c = (y + 0.5f) * fy - 0.5f;
      a = c;
      b = c + 1.0f;
    }
    AddSpan(a, b, sh, ys);
    std::fill(row.begin(), row.end(), Premul{});
    float wy = 0;
    for (auto [iy, w] : ys) {
      const Premul* from = pre.data() + static_cast<size_t>(iy) * sw;
      for (int ix = 0; ix < sw; ++ix) {
        const Premul& p = from[ix];
        Premul& r = row[static_cast<size_t>(ix)];
        r.r += p.r * w;
        r.g += p.g * w;
        r.b += p.b * w;
        r.a += p.a * w;
      }
      wy += w;
    }
    uint32_t* to = dst.rgba.data() + static_cast<size_t>(dy + y) * dst.w + dx;
    for (int x = 0; x < dw; ++x) {
      Premul acc;
      float wsum = 0;
      for (size_t k = xFrom[static_cast<size_t>(x)]; k < xFrom[static_cast<size_t>(x) + 1]; ++k) {
        auto [ix, wx] = xs[k];
        const Premul& p = row[static_cast<size_t>(ix)];
        acc.r += p.r * wx;
        acc.g += p.g * wx;
        acc.b += p.b * wx;
        acc.a += p.a * wx;
        wsum += wx;
      }
      // The total weight is the column sum times the row sum: halving both axes gives 2 * 2 = 4.
      // When magnifying, a span at the border hangs over the edge and sums to less than 1, so
      // dividing by the real total keeps the edges from fading.
      wsum *= wy;
      if (wsum > 0) {
        acc.r /= wsum;
        acc.g /= wsum;
        acc.b /= wsum;
        acc.a /= wsum;
      }
      to[x] = Store(acc);
    }
  }
}

}  // namespace

Image Resize(const Image& src, int w, int h) {
  Image out;
  out.w = std::max(0, w);
  out.h = std::max(0, h);
  out.rgba.assign(static_cast<size_t>(out.w) * out.h, 0);
  if (src.Empty() || out.Empty()) return out;
  // The copy is exact, while resampling would lose the colour held by fully transparent pixels.
  if (src.w == out.w && src.h == out.h) return src;
  ResampleRegion(src, 0, 0, src.w, src.h, out, 0, 0, out.w, out.h);
  return out;
}

Image NineSlice(const Image& src, SliceInsets in, int w, int h, float cornerScale) {
  Image out;
  out.w = std::max(0, w);
  out.h = std::max(0, h);
  out.rgba.assign(static_cast<size_t>(out.w) * out.h, 0);
  if (src.Empty() || out.Empty()) return out;
  // Left and top are clamped first and right and bottom get what remains, so the source cuts stay
  // in order and inside the picture.
  in.left = std::clamp(in.left, 0, src.w);
  in.right = std::clamp(in.right, 0, src.w - in.left);
  in.top = std::clamp(in.top, 0, src.h);
  in.bottom = std::clamp(in.bottom, 0, src.h - in.top);
  // Destination insets, shrunk proportionally when the target is smaller than the corners.
  auto scaled = [&](int v) { return static_cast<float>(v) * std::max(0.0f, cornerScale); };
  float l = scaled(in.left), r = scaled(in.right), t = scaled(in.top), b = scaled(in.bottom);
  if (l + r > out.w) {
    float k = out.w / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > out.h) {
    float k = out.h / (t + b);
    t *= k;
    b *= k;
  }
  int dl = static_cast<int>(std::lround(l)), dr = static_cast<int>(std::lround(r));
  int dt = static_cast<int>(std::lround(t)), db = static_cast<int>(std::lround(b));
  // Rounding can make the two sides overlap: 12.5 and 12.5 in a width of 25 both become 13, so the
  // right one is cut to 12.
  dr = std::min(dr, out.w - dl);
  db = std::min(db, out.h - dt);
  int sxs[4] = {0, in.left, src.w - in.right, src.w};
  int sys[4] = {0, in.top, src.h - in.bottom, src.h};
  int dxs[4] = {0, dl, out.w - dr, out.w};
  int dys[4] = {0, dt, out.h - db, out.h};
  // Neighbouring cells share their cuts, so they tile the output without gaps or overlaps;
  // ResampleRegion skips a cell with no width or height.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      ResampleRegion(src, sxs[i], sys[j], sxs[i + 1] - sxs[i], sys[j + 1] - sys[j], out, dxs[i], dys[j], dxs[i + 1] - dxs[i],
                     dys[j + 1] - dys[j]);
    }
  }
  return out;
}

}  // namespace content::art
