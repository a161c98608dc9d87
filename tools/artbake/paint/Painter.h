#pragma once
// The procedural art's anti-aliased painter. Shapes are signed distance functions in a
// design space (pixel = design * scale + offset); a pixel's coverage comes from its centre's
// distance to the edge, so every edge is smooth at any size. Compositing is done in
// premultiplied float and rounded once at the end, so output is exact and repeatable.
#include <functional>
#include <vector>

#include "content/assets/Image.h"
#include "content/visuals/Rgba.h"
#include "engine/math/Math.h"

namespace content::art {

using engine::Vec2;

// Signed distance (negative inside) with conservative bounds, both in design units.
struct Shape {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::function<float(Vec2)> sdf;
};

// Angles: radians, 0 pointing up, growing clockwise on screen (y points down).
Vec2 AngleDir(float angle);

Shape Circle(Vec2 c, float r);
Shape Ellipse(Vec2 c, float rx, float ry);
Shape Rect(float x, float y, float w, float h);
Shape RoundRect(float x, float y, float w, float h, float radius);
Shape Capsule(Vec2 a, Vec2 b, float r);
Shape Polygon(std::vector<Vec2> points);
Shape Ring(Vec2 c, float r, float thickness);
Shape Pie(Vec2 c, float r, float startAngle, float sweep);
Shape Star(Vec2 c, float outer, float inner, int points, float rotation = 0.0f);
// A circular arc stroke between two angles (a band of the given thickness).
Shape Arc(Vec2 c, float r, float thickness, float startAngle, float sweep);

Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape a, float d);
Shape Outline(Shape a, float width);
Shape Rotated(Shape a, Vec2 pivot, float angle);
Shape Translated(Shape a, Vec2 offset);
Shape Scaled(Shape a, Vec2 pivot, float k);

struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Rgba c0, c1;
  Vec2 p0, p1;       // linear: from p0 (c0) to p1 (c1); radial: centre p0
  float radius = 1;  // radial: distance at which c1 is reached
};

Paint Solid(Rgba c);
Paint Linear(Vec2 p0, Vec2 p1, Rgba c0, Rgba c1);
Paint VGrad(float y0, float y1, Rgba top, Rgba bottom);
Paint Radial(Vec2 centre, float radius, Rgba inner, Rgba outer);

enum class BlendOp {
  Over,   // normal painting
  Atop,   // only where something is painted already (shading inside a part)
  Erase,  // removes coverage (cut-outs)
};

class Painter {
 public:
  Painter(int w, int h);

  int Width() const { return _w; }
  int Height() const { return _h; }

  // pixel.x = design.x * scaleX + offset.x, pixel.y = design.y * scaleY + offset.y; the
  // magnitudes must match (a negative scaleX mirrors).
  void SetTransform(float scaleX, float scaleY, Vec2 offset);
  void SetTransform(float scale, Vec2 offset) { SetTransform(scale, scale, offset); }
  float Scale() const { return _sy; }
  float ScaleX() const { return _sx; }
  Vec2 Offset() const { return _off; }

  // softness: width of a soft edge in design units (0 for a crisp anti-aliased edge).
  void Fill(const Shape& s, const Paint& p, BlendOp op = BlendOp::Over, float softness = 0.0f, float opacity = 1.0f);
  void Stroke(const Shape& s, float width, const Paint& p) { Fill(Outline(s, width), p); }
  void Shadow(const Shape& s, Vec2 offset, float blur, Rgba color);
  void Glow(const Shape& s, float radius, Rgba color);

  // Draws an image with its top-left at a design point, scaled by k design units per pixel.
  void DrawImage(const Image& img, Vec2 topLeft, float k);

  // Multiplies the opacity of everything painted so far.
  void Fade(float k);

  Image ToImage() const;

 private:
  int _w, _h;
  float _sx = 1, _sy = 1;
  Vec2 _off;
  std::vector<float> _px;  // premultiplied RGBA
};

}  // namespace content::art
