/*
 * Rasterises vector shapes into a floating-point pixel buffer on the CPU. A shape is a signed
 * distance function, negative inside, plus a bounding box; operators such as Union and Grow wrap
 * the functions of their inputs in a new one, and nothing is drawn until Fill samples the result
 * at pixel centres. Distances become coverage, which blends a paint into premultiplied RGBA
 * floats. The scale and offset from SetTransform stay in force for later Fill and DrawImage calls,
 * and the calls blend in the order they are made. ToImage finally converts the buffer to 8-bit
 * straight alpha.
 */
#include "tools/artbake/paint/Painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace content::art {

namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// With y pointing down, a positive angle turns clockwise on screen: up, (0, -1), turned by 90
// degrees becomes right, (1, 0).
Vec2 Rotate(Vec2 v, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The box must contain the whole shape, because Fill visits only the pixels in it and a small
// margin around it; too large a box costs time, too small a one cuts the shape off.
Shape Make(float x0, float y0, float x1, float y1, std::function<float(Vec2)> f) { return Shape{x0, y0, x1, y1, std::move(f)}; }

float Smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Premultiplied values let Lerp and the blend modes mix colours without the hidden colour of
// transparent pixels bleeding in.
struct FColor {
  float r, g, b, a;  // premultiplied
};

FColor ToF(Rgba c) {
  float a = c.a / 255.0f;
  return {c.r / 255.0f * a, c.g / 255.0f * a, c.b / 255.0f * a, a};
}

FColor Lerp(const FColor& a, const FColor& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Zero is up and angles grow clockwise, so a quarter turn gives (1, 0). Pie, Arc and Star all
// follow this convention.
Vec2 AngleDir(float angle) { return {std::sin(angle), -std::cos(angle)}; }

Shape Circle(Vec2 c, float r) {
  return Make(c.x - r, c.y - r, c.x + r, c.y + r, [c, r](Vec2 p) { return (p - c).Length() - r; });
}

Shape Ellipse(Vec2 c, float rx, float ry) {
  // Keeps the divisions by the radii below finite for a flat or empty ellipse.
  rx = std::max(rx, 1e-4f);
  ry = std::max(ry, 1e-4f);
  return Make(c.x - rx, c.y - ry, c.x + rx, c.y + ry, [c, rx, ry](Vec2 p) {
    Vec2 q = p - c;
    float k0 = Vec2{q.x / rx, q.y / ry}.Length();
    float k1 = Vec2{q.x / (rx * rx), q.y / (ry * ry)}.Length();
    // At the centre both lengths are zero and the formula would divide by zero; the nearest edge
    // lies the smaller radius away.
    if (k1 <= 1e-8f) return -std::min(rx, ry);
    // An estimate of the distance that is zero exactly on the edge. On the x axis at twice rx, k0
    // is 2 and k1 is 2 / rx, which gives rx, the true distance.
    return k0 * (k0 - 1.0f) / k1;
  });
}

Shape Rect(float x, float y, float w, float h) { return RoundRect(x, y, w, h, 0.0f); }

Shape RoundRect(float x, float y, float w, float h, float radius) {
  float hw = w * 0.5f, hh = h * 0.5f;
  // A radius above half the shorter side is cut back to it, so a large value gives a pill shape
  // and not a broken one.
  float r = std::clamp(radius, 0.0f, std::min(hw, hh));
  Vec2 c{x + hw, y + hh};
  return Make(x, y, x + w, y + h, [c, hw, hh, r](Vec2 p) {
    // Measures from an inner box shrunk by r, then takes r off the result, which rounds the
    // corners. With a 10 x 10 square and r 0, a point 3 right of the edge gives qx = 8 - 5 = 3,
    // and the centre gives -5.
    float qx = std::fabs(p.x - c.x) - (hw - r);
    float qy = std::fabs(p.y - c.y) - (hh - r);
    float outside = Vec2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  });
}

Shape Capsule(Vec2 a, Vec2 b, float r) {
  return Make(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, [a, b, r](Vec2 p) {
    Vec2 pa = p - a, ba = b - a;
    float len2 = Dot(ba, ba);
    // The position of the nearest point along the segment, from 0 to 1. When both ends coincide it
    // stays 0 and the capsule becomes a circle.
    float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).Length() - r;
  });
}

Shape Polygon(std::vector<Vec2> v) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 p : v) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Fewer than three corners enclose nothing, so every point is reported as far outside and Fill
  // paints nothing.
  if (v.size() < 3) return Make(0, 0, 0, 0, [](Vec2) { return 1e9f; });
  return Make(x0, y0, x1, y1, [v = std::move(v)](Vec2 p) {
    size_t n = v.size();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
      Vec2 e = v[j] - v[i];
      Vec2 w = p - v[i];
      float len2 = Dot(e, e);
      float t = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
      Vec2 b = w - e * t;
      d = std::min(d, Dot(b, b));
      // Flips the sign for each edge that crosses the point's horizontal line on one side of it,
      // so an odd count means inside, whichever way the corners wind. The pairing of >= with <
      // stops a shared corner from counting twice.
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    // Squared distances are compared in the loop, so a single square root is enough here.
    return s * std::sqrt(d);
  });
}

// The radius runs along the middle of the band: radius 20 with thickness 4 covers 18 to 22.
Shape Ring(Vec2 c, float r, float thickness) {
  float ht = thickness * 0.5f;
  float ext = r + ht;
  return Make(c.x - ext, c.y - ext, c.x + ext, c.y + ext, [c, r, ht](Vec2 p) { return std::fabs((p - c).Length() - r) - ht; });
}

namespace {
// Signed distance to the angular wedge [start, start + sweep] (clockwise) around c.
float Wedge(Vec2 q, float start, float sweep) {
  Vec2 d0 = AngleDir(start), d1 = AngleDir(start + sweep);
  float h0 = -Cross(d0, q);  // negative on the clockwise side of the start ray
  float h1 = Cross(d1, q);   // negative on the counter-clockwise side of the end ray
  // Up to half a turn, the wedge is where both half-planes overlap, hence max. Beyond that it is
  // everything in either one, hence min; a 270-degree sweep would otherwise shrink to the overlap.
  return sweep <= engine::kPi ? std::max(h0, h1) : std::min(h0, h1);
}
}  // namespace

Shape Pie(Vec2 c, float r, float startAngle, float sweep) {
  // In a full turn both rays coincide and the distance is zero along them, which would draw a
  // half-covered seam across the disc.
  if (sweep >= 2.0f * engine::kPi - 1e-5f) return Circle(c, r);
  if (sweep <= 0.0f) return Make(c.x, c.y, c.x, c.y, [](Vec2) { return 1e9f; });
  return Make(c.x - r, c.y - r, c.x + r, c.y + r, [c, r, startAngle, sweep](Vec2 p) {
    Vec2 q = p - c;
    return std::max(q.Length() - r, Wedge(q, startAngle, sweep));
  });
}

Shape Arc(Vec2 c, float r, float thickness, float startAngle, float sweep) {
  if (sweep >= 2.0f * engine::kPi - 1e-5f) return Ring(c, r, thickness);
  float ht = thickness * 0.5f;
  float ext = r + ht;
  return Make(c.x - ext, c.y - ext, c.x + ext, c.y + ext, [c, r, ht, startAngle, sweep](Vec2 p) {
    Vec2 q = p - c;
    // Band with round caps: distance to the nearer end point when outside the wedge.
    if (Wedge(q, startAngle, sweep) <= 0.0f) return std::fabs(q.Length() - r) - ht;
    // The end points lie on the middle radius, and subtracting half the thickness makes each cap a
    // half disc as wide as the band.
    Vec2 e0 = AngleDir(startAngle) * r, e1 = AngleDir(startAngle + sweep) * r;
    return std::min((q - e0).Length(), (q - e1).Length()) - ht;
  });
}

Shape Star(Vec2 c, float outer, float inner, int points, float rotation) {
  std::vector<Vec2> v;
  // At least two points, so there are at least four corners. Outer and inner corners alternate:
  // five points give ten corners, 36 degrees apart.
  int n = std::max(points, 2);
  for (int i = 0; i < 2 * n; ++i) {
    float a = rotation + engine::kPi * static_cast<float>(i) / static_cast<float>(n);
    v.push_back(c + AngleDir(a) * (i % 2 == 0 ? outer : inner));
  }
  return Polygon(std::move(v));
}

Shape Union(Shape a, Shape b) {
  float x0 = std::min(a.minX, b.minX), y0 = std::min(a.minY, b.minY);
  float x1 = std::max(a.maxX, b.maxX), y1 = std::max(a.maxY, b.maxY);
  return Make(x0, y0, x1, y1, [a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::min(a(p), b(p)); });
}

Shape Intersect(Shape a, Shape b) {
  float x0 = std::max(a.minX, b.minX), y0 = std::max(a.minY, b.minY);
  float x1 = std::min(a.maxX, b.maxX), y1 = std::min(a.maxY, b.maxY);
  // Boxes that do not overlap would give a maximum below the minimum; the clamp collapses them to
  // an empty box.
  return Make(x0, y0, std::max(x0, x1), std::max(y0, y1),
              [a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::max(a(p), b(p)); });
}

// Negating b turns its outside into its inside, so max keeps the part of a that b does not cover.
// The result never leaves a, so a's box is enough.
Shape Subtract(Shape a, Shape b) {
  return Make(a.minX, a.minY, a.maxX, a.maxY,
              [a = std::move(a.sdf), b = std::move(b.sdf)](Vec2 p) { return std::max(a(p), -b(p)); });
}

Shape Grow(Shape a, float d) {
  // A negative d shrinks the shape. The box then keeps its old size, which is larger than needed
  // but still contains the result.
  float e = std::max(d, 0.0f);
  return Make(a.minX - e, a.minY - e, a.maxX + e, a.maxY + e, [f = std::move(a.sdf), d](Vec2 p) { return f(p) - d; });
}

Shape Outline(Shape a, float width) {
  float h = width * 0.5f;
  return Make(a.minX - h, a.minY - h, a.maxX + h, a.maxY + h, [f = std::move(a.sdf), h](Vec2 p) { return std::fabs(f(p)) - h; });
}

Shape Rotated(Shape a, Vec2 pivot, float angle) {
  // The new box encloses the four turned corners of the old one, so it may be larger than the
  // shape but never cuts it.
  Vec2 corners[4] = {{a.minX, a.minY}, {a.maxX, a.minY}, {a.minX, a.maxY}, {a.maxX, a.maxY}};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 k : corners) {
    Vec2 r = pivot + Rotate(k - pivot, angle);
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x);
    y1 = std::max(y1, r.y);
  }
  // The shape itself is not turned; each sample point is turned back by the opposite angle and
  // measured against the original.
  return Make(x0, y0, x1, y1, [f = std::move(a.sdf), pivot, angle](Vec2 p) { return f(pivot + Rotate(p - pivot, -angle)); });
}

Shape Translated(Shape a, Vec2 o) {
  return Make(a.minX + o.x, a.minY + o.y, a.maxX + o.x, a.maxY + o.y, [f = std::move(a.sdf), o](Vec2 p) { return f(p - o); });
}

Shape Scaled(Shape a, Vec2 pivot, float k) {
  k = std::max(k, 1e-4f);
  // The sample is shrunk back to the original size, and the distance is then multiplied by k to
  // stay in the new units. Without that factor, edges and softness would change with the scale.
  return Make(pivot.x + (a.minX - pivot.x) * k, pivot.y + (a.minY - pivot.y) * k, pivot.x + (a.maxX - pivot.x) * k,
              pivot.y + (a.maxY - pivot.y) * k,
              [f = std::move(a.sdf), pivot, k](Vec2 p) { return f(pivot + (p - pivot) / k) * k; });
}

Paint Solid(Rgba c) { return Paint{Paint::Kind::Solid, c, c, {}, {}, 1}; }
Paint Linear(Vec2 p0, Vec2 p1, Rgba c0, Rgba c1) { return Paint{Paint::Kind::Linear, c0, c1, p0, p1, 1}; }
Paint VGrad(float y0, float y1, Rgba top, Rgba bottom) { return Linear({0, y0}, {0, y1}, top, bottom); }
Paint Radial(Vec2 centre, float radius, Rgba inner, Rgba outer) {
  // The centre travels in p0. The minimum radius keeps Fill's division by it finite.
  return Paint{Paint::Kind::Radial, inner, outer, centre, {}, std::max(radius, 1e-4f)};
}

// The buffer size is computed from _w and _h, so those members must be declared before _px.
// Negative sizes become empty, and all pixels start transparent.
Painter::Painter(int w, int h) : _w(std::max(w, 0)), _h(std::max(h, 0)), _px(static_cast<size_t>(_w) * _h * 4, 0.0f) {}

void Painter::SetTransform(float scaleX, float scaleY, Vec2 offset) {
  _sx = scaleX;
  // Fill divides by this scale, so a value near zero is replaced. Negative scales pass through and
  // mirror the drawing.
  _sy = std::fabs(scaleY) > 1e-6f ? scaleY : 1e-6f;
  _off = offset;
}

void Painter::Fill(const Shape& s, const Paint& paint, BlendOp op, float softness, float opacity) {
  if (!s.sdf || _w == 0 || _h == 0 || opacity <= 0.0f) return;
  // Distances are in design units; the vertical scale alone converts them to pixels for edges and
  // softness.
  float k = std::fabs(_sy);
  float soft = std::max(softness, 0.0f) * k;
  float pad = 1.0f + soft;
  float ax = s.minX * _sx + _off.x, bx = s.maxX * _sx + _off.x;
  float ay = s.minY * _sy + _off.y, by = s.maxY * _sy + _off.y;
  // The smaller and larger of the two mapped edges are taken because a negative scale swaps them.
  // Clamping to the buffer keeps the pixel index below in range.
  int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - pad)));
  int x1 = std::min(_w, static_cast<int>(std::ceil(std::max(ax, bx) + pad)));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - pad)));
  int y1 = std::min(_h, static_cast<int>(std::ceil(std::max(ay, by) + pad)));
  if (x0 >= x1 || y0 >= y1) return;

  FColor c0 = ToF(paint.c0), c1 = ToF(paint.c1);
  Vec2 dir = paint.p1 - paint.p0;
  float len2 = Dot(dir, dir);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Vec2 p{(static_cast<float>(x) + 0.5f - _off.x) / _sx, (static_cast<float>(y) + 0.5f - _off.y) / _sy};
      float d = s.sdf(p) * k;
      // A hard edge fades over one pixel: d of -0.5 gives full coverage, 0 gives half, 0.5 gives
      // none. A soft edge fades from -soft to +soft, so it reaches inwards as well as outwards.
      float cov = soft > 0.0f ? 1.0f - Smoothstep(-soft, soft, d) : std::clamp(0.5f - d, 0.0f, 1.0f);
      if (cov <= 0.0f) continue;
      cov *= opacity;
      FColor c = c0;
      // A gradient whose two points coincide has no direction and stays at the first colour.
      if (paint.kind == Paint::Kind::Linear && len2 > 0) {
        c = Lerp(c0, c1, std::clamp(Dot(p - paint.p0, dir) / len2, 0.0f, 1.0f));
      } else if (paint.kind == Paint::Kind::Radial) {
        c = Lerp(c0, c1, std::clamp((p - paint.p0).Length() / paint.radius, 0.0f, 1.0f));
      }
      float* d4 = &_px[(static_cast<size_t>(y) * _w + x) * 4];
      float sa = c.a * cov;
      switch (op) {
        case BlendOp::Over: {
          float inv = 1.0f - sa;
          d4[0] = c.r * cov + d4[0] * inv;
          d4[1] = c.g * cov + d4[1] * inv;
          d4[2] = c.b * cov + d4[2] * inv;
          d4[3] = sa + d4[3] * inv;
          break;
        }
        // The source is weighted by the alpha already there, and that alpha is left unchanged, so
        // the silhouette stays as it is and transparent pixels stay empty.
        case BlendOp::Atop: {
          float da = d4[3];
          float inv = 1.0f - sa;
          d4[0] = c.r * cov * da + d4[0] * inv;
          d4[1] = c.g * cov * da + d4[1] * inv;
          d4[2] = c.b * cov * da + d4[2] * inv;
          break;
        }
        // Only the paint's alpha counts here; its colour is ignored. All four channels shrink
        // together, which keeps them premultiplied.
        case BlendOp::Erase: {
          float inv = 1.0f - sa;
          d4[0] *= inv;
          d4[1] *= inv;
          d4[2] *= inv;
          d4[3] *= inv;
          break;
        }
      }
    }
  }
}

void Painter::Shadow(const Shape& s, Vec2 offset, float blur, Rgba color) {
  Fill(Translated(s, offset), Solid(color), BlendOp::Over, blur);
}

void Painter::Glow(const Shape& s, float radius, Rgba color) {
  // Growing by half the radius and softening by the same amount starts the fade at the shape's own
  // edge. For radius 10 the glow is full at the edge, half at 5 units and gone at 10.
  Fill(Grow(s, radius * 0.5f), Solid(color), BlendOp::Over, radius * 0.5f);
}

void Painter::DrawImage(const Image& img, Vec2 topLeft, float k) {
  if (img.Empty()) return;
  // Destination pixel -> source pixel, nearest sample of a premultiplied bilinear filter.
  float ax = topLeft.x * _sx + _off.x, ay = topLeft.y * _sy + _off.y;
  float pw = img.w * k * _sx, ph = img.h * k * _sy;
  int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, ax + pw))));
  int x1 = std::min(_w, static_cast<int>(std::ceil(std::max(ax, ax + pw))));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, ay + ph))));
  int y1 = std::min(_h, static_cast<int>(std::ceil(std::max(ay, ay + ph))));
  // Clamping repeats the border pixels, since the filter asks for a column at -1 or img.w, and
  // likewise for rows, near the edges.
  auto fetch = [&](int sx, int sy) {
    sx = std::clamp(sx, 0, img.w - 1);
    sy = std::clamp(sy, 0, img.h - 1);
    return ToF(img.At(sx, sy));
  };
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // The halves line up pixel centres: at a scale of 1 and a whole-pixel position, u is a whole
      // number and the source pixel is copied without blur.
      float u = (static_cast<float>(x) + 0.5f - ax) / pw * img.w - 0.5f;
      float v = (static_cast<float>(y) + 0.5f - ay) / ph * img.h - 0.5f;
      if (u < -0.5f || v < -0.5f || u > img.w - 0.5f || v > img.h - 0.5f) continue;
      int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
      float fu = u - iu, fv = v - iv;
      FColor top = Lerp(fetch(iu, iv), fetch(iu + 1, iv), fu);
      FColor bot = Lerp(fetch(iu, iv + 1), fetch(iu + 1, iv + 1), fu);
      FColor c = Lerp(top, bot, fv);
      float* d4 = &_px[(static_cast<size_t>(y) * _w + x) * 4];
      float inv = 1.0f - c.a;
      d4[0] = c.r + d4[0] * inv;
      d4[1] = c.g + d4[1] * inv;
      d4[2] = c.b + d4[2] * inv;
      d4[3] = c.a + d4[3] * inv;
    }
  }
}

void Painter::Fade(float k) {
  k = std::clamp(k, 0.0f, 1.0f);
  // Scaling all four premultiplied channels lowers the opacity and leaves the visible colour the
  // same.
  for (float& v : _px) v *= k;
}

Image Painter::ToImage() const {
  Image img;
  img.w = _w;
  img.h = _h;
  img.rgba.resize(static_cast<size_t>(_w) * _h);
  auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
  for (size_t i = 0; i < img.rgba.size(); ++i) {
    const float* p = &_px[i * 4];
    float a = std::clamp(p[3], 0.0f, 1.0f);
    // An alpha this small is at most half a step of 1/255; storing zero also avoids dividing by
    // zero below.
    if (a <= 0.5f / 255.0f) {
      img.rgba[i] = 0;
      continue;
    }
    // Dividing by alpha undoes the premultiplication, because the image stores straight colour;
    // byte then rounds to the nearest step and clamps.
    img.rgba[i] = Rgba{byte(p[0] / a), byte(p[1] / a), byte(p[2] / a), byte(a)}.Packed();
  }
  return img;
}

}  // namespace content::art
