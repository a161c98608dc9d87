#include "app/render/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render/Assets.h"
#include "content/art/Painter.h"
#include "content/art/WheelSectors.h"
#include "content/assets/AssetIndex.h"
#include "engine/platform/Log.h"

namespace app {

namespace ca = content::art;

namespace {

constexpr size_t kMaxTextures = 4096;
constexpr size_t kMaxTexts = 1024;

// What a screen's drawing keeps, in screens' worth of pixels: the room's floor layer, the
// panels, masks and sprites of the UI (pictures and texts), with room for the next screen's.
size_t ScreenBytes(int w, int h) { return static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 4; }
size_t TextureBudget(int w, int h) { return std::max(size_t{16} << 20, 6 * ScreenBytes(w, h)); }
size_t TextBudget(int w, int h) { return std::max(size_t{8} << 20, 2 * ScreenBytes(w, h)); }

int Round(float v) { return engine::RoundToInt(v); }
float Quant(float v, float step) { return static_cast<float>(std::nearbyint(v / step)) * step; }

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return buf;
}
std::string Col(Rgba c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", c.Packed());
  return buf;
}

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Ear clipping of a simple polygon; a fan when it finds no ear (degenerate input).
std::vector<int> Triangulate(std::span<const Vec2> p) {
  std::vector<int> out;
  int n = static_cast<int>(p.size());
  if (n < 3) return out;
  float area = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) area += p[j].x * p[i].y - p[i].x * p[j].y;
  float sign = area >= 0 ? 1.0f : -1.0f;
  std::vector<int> idx(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
  int guard = n * n + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    size_t m = idx.size();
    for (size_t k = 0; k < m; ++k) {
      int a = idx[(k + m - 1) % m], b = idx[k], c = idx[(k + 1) % m];
      if (Cross(p[a], p[b], p[c]) * sign <= 0) continue;
      bool inside = false;
      for (int q : idx) {
        if (q == a || q == b || q == c) continue;
        if (InTriangle(p[q], p[a], p[b], p[c])) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      out.insert(out.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  if (idx.size() == 3) {
    out.insert(out.end(), {idx[0], idx[1], idx[2]});
  } else {
    for (size_t k = 1; k + 1 < idx.size(); ++k) out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
  }
  return out;
}

SDL_Color ToSdl(Rgba c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

}  // namespace

std::unique_ptr<Canvas> Canvas::CreateOffscreen(int w, int h) {
  w = std::clamp(w, 1, 16384);
  h = std::clamp(h, 1, 16384);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    engine::Log::Write(std::string("Canvas: cannot create a surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    engine::Log::Write(std::string("Canvas: cannot create a software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<Canvas>(new Canvas(renderer, surface, w, h, true));
}

std::unique_ptr<Canvas> Canvas::ForRenderer(SDL_Renderer* renderer, int w, int h) {
  if (!renderer) return nullptr;
  return std::unique_ptr<Canvas>(new Canvas(renderer, nullptr, std::max(w, 1), std::max(h, 1), false));
}

Canvas::Canvas(SDL_Renderer* renderer, SDL_Surface* surface, int w, int h, bool owned)
    : _renderer(renderer),
      _surface(surface),
      _w(w),
      _h(h),
      _ownsRenderer(owned),
      _textures(kMaxTextures, TextureBudget(w, h),
                [](Tex& t) {
                  if (t.tex) SDL_DestroyTexture(t.tex);
                }),
      _texts(kMaxTexts, TextBudget(w, h), [](Tex& t) {
        if (t.tex) SDL_DestroyTexture(t.tex);
      }) {
  if (TTF_Init() != 0) engine::Log::Write(std::string("Canvas: cannot start the font engine: ") + TTF_GetError());
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

Canvas::~Canvas() {
  _textures.Clear();
  _texts.Clear();
  for (FontEntry& f : _fonts) TTF_CloseFont(f.font);
  _fonts.clear();
  if (TTF_WasInit()) TTF_Quit();
  if (_ownsRenderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

Vec2 Canvas::FromScreen(Vec2 p, float screenW, float screenH) const {
  float sw = screenW > 0 ? screenW : static_cast<float>(_w);
  float sh = screenH > 0 ? screenH : static_cast<float>(_h);
  return {p.x * static_cast<float>(_w) / sw, (sh - p.y) * static_cast<float>(_h) / sh};
}

uint8_t Canvas::Alpha(uint8_t a) const {
  return static_cast<uint8_t>(std::clamp(Round(static_cast<float>(a) * _alpha.back()), 0, 255));
}

void Canvas::SetDrawColor(Rgba c) {
  uint8_t a = Alpha(c.a);
  SDL_SetRenderDrawBlendMode(_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, a);
}

void Canvas::Clear(Rgba color) {
  if (_layerDepth == 0) {  // a layer's painter clearing its layer starts no frame
    ++_frame;
    _textures.SetNow(_frame);
    _texts.SetNow(_frame);
    _textures.DropUnusedFor(kFramesKept);
    _texts.DropUnusedFor(kFramesKept);
  }
  SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
  SDL_RenderClear(_renderer);
}

void Canvas::PushAlpha(float alpha) { _alpha.push_back(_alpha.back() * std::clamp(alpha, 0.0f, 1.0f)); }
void Canvas::PopAlpha() {
  if (_alpha.size() > 1) _alpha.pop_back();
}

void Canvas::PushClip(RectF r) {
  float x0 = r.x, y0 = r.y, x1 = r.Right(), y1 = r.Bottom();
  if (!_clips.empty()) {
    const RectF& c = _clips.back();
    x0 = std::max(x0, c.x);
    y0 = std::max(y0, c.y);
    x1 = std::min(x1, c.Right());
    y1 = std::min(y1, c.Bottom());
  }
  _clips.push_back({x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)});
  ApplyClip();
}

void Canvas::PopClip() {
  if (!_clips.empty()) _clips.pop_back();
  ApplyClip();
}

void Canvas::ApplyClip() {
  if (_clips.empty()) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  const RectF& c = _clips.back();
  int x0 = Round(c.x), y0 = Round(c.y), x1 = Round(c.Right()), y1 = Round(c.Bottom());
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (r.w == 0 || r.h == 0) r = SDL_Rect{-1, -1, 1, 1};  // nothing visible
  SDL_RenderSetClipRect(_renderer, &r);
}

// ---------------------------------------------------------------------------------------
// Textures

Canvas::Tex Canvas::MakeTexture(const ca::Image& img) {
  Tex t;
  if (img.Empty()) return t;
  // Converted to the canvas's own ARGB8888 layout so SDL blits it on its fast path.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return t;
  for (int y = 0; y < img.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    const uint32_t* src = img.rgba.data() + static_cast<size_t>(y) * img.w;
    for (int x = 0; x < img.w; ++x) row[x] = (src[x] >> 8) | (src[x] << 24);
  }
  t.tex = SDL_CreateTextureFromSurface(_renderer, s);
  SDL_FreeSurface(s);
  if (!t.tex) return t;
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  t.w = img.w;
  t.h = img.h;
  return t;
}

Canvas::Tex* Canvas::Texture(const std::string& key, const std::function<ca::Image()>& make) {
  if (Tex* t = _textures.Find(key)) return t;
  Tex t = MakeTexture(make());
  return &_textures.Insert(key, t, static_cast<size_t>(t.w) * t.h * 4 + 64);
}

void Canvas::Copy(const Tex& t, float x, float y, Rgba tint) {
  if (!t.tex) return;
  uint8_t a = Alpha(tint.a);
  if (a == 0) return;
  // Modulation sends SDL to its slow generic blitter; white and opaque keep the fast one.
  SDL_SetTextureColorMod(t.tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t.tex, a);
  SDL_Rect dst{Round(x) + t.ox, Round(y) + t.oy, t.w, t.h};
  SDL_RenderCopy(_renderer, t.tex, nullptr, &dst);
}

Canvas::Tex* Canvas::Mask(const std::string& key, int w, int h, const std::function<void(ca::Painter&)>& shape) {
  return Texture(key, [&] {
    ca::Painter p(w, h);
    shape(p);
    return p.ToImage();
  });
}

// ---------------------------------------------------------------------------------------
// Shapes

void Canvas::FillRect(RectF r, Rgba color) {
  int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.Right()), y1 = Round(r.Bottom());
  if (x1 <= x0 || y1 <= y0) return;
  SetDrawColor(color);
  SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(_renderer, &rect);
}

void Canvas::DrawBox(RectF r, const BoxStyle& s) {
  int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.Right()), y1 = Round(r.Bottom());
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  bool shadow = s.shadowColor.a > 0;
  int pad = shadow
                ? static_cast<int>(std::ceil(s.shadowBlur + std::max(std::fabs(s.shadowOffset.x), std::fabs(s.shadowOffset.y)))) +
                      2
                : 0;
  std::string key = "box:" + std::to_string(w) + "x" + std::to_string(h) + ":" + Num(s.radius) + ":" + Col(s.fill) + ":" +
                    Col(s.fillBottom) + ":" + Num(s.border) + ":" + Col(s.borderColor);
  if (shadow)
    key += ":" + Num(s.shadowOffset.x) + "," + Num(s.shadowOffset.y) + ":" + Num(s.shadowBlur) + ":" + Col(s.shadowColor);
  Tex* t = Texture(key, [&] {
    ca::Painter p(w + 2 * pad, h + 2 * pad);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), fp = static_cast<float>(pad);
    ca::Shape outer = ca::RoundRect(fp, fp, fw, fh, s.radius);
    if (shadow) p.Shadow(outer, s.shadowOffset, std::max(s.shadowBlur, 0.5f), s.shadowColor);
    ca::Shape inner = outer;
    if (s.border > 0) {
      inner = ca::RoundRect(fp + s.border, fp + s.border, fw - 2 * s.border, fh - 2 * s.border,
                            std::max(0.0f, s.radius - s.border));
      p.Fill(ca::Subtract(outer, inner), ca::Solid(s.borderColor));
    }
    bool gradient = s.fillBottom.a != 0 || s.fillBottom.r != 0 || s.fillBottom.g != 0 || s.fillBottom.b != 0;
    p.Fill(inner, gradient ? ca::VGrad(fp, fp + fh, s.fill, s.fillBottom) : ca::Solid(s.fill));
    return p.ToImage();
  });
  t->ox = -pad;
  t->oy = -pad;
  Copy(*t, static_cast<float>(x0), static_cast<float>(y0), content::art::palette::kWhite);
}

void Canvas::FillRoundRect(RectF r, float radius, Rgba color) {
  BoxStyle s;
  s.fill = color;
  s.radius = radius;
  DrawBox(r, s);
}

void Canvas::StrokeRoundRect(RectF r, float radius, float width, Rgba color) {
  BoxStyle s;
  s.fill = Rgba{0, 0, 0, 0};
  s.radius = radius;
  s.border = width;
  s.borderColor = color;
  DrawBox(r, s);
}

namespace {
// The integer origin of a mask covering [c - ext, c + ext] and the centre relative to it,
// quantised to a quarter pixel.
struct MaskPlace {
  int x0, y0, size;
  Vec2 c;
};
MaskPlace Place(Vec2 c, float ext) {
  int x0 = static_cast<int>(std::floor(c.x - ext)) - 1;
  int y0 = static_cast<int>(std::floor(c.y - ext)) - 1;
  int size = static_cast<int>(std::ceil(2 * ext)) + 3;
  return {x0, y0, size, {Quant(c.x - static_cast<float>(x0), 0.25f), Quant(c.y - static_cast<float>(y0), 0.25f)}};
}
}  // namespace

void Canvas::FillCircle(Vec2 c, float r, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  r = Quant(r, 0.125f);
  if (r <= 0) return;
  MaskPlace m = Place(c, r);
  Tex* t = Mask("circle:" + Col(opaque) + ":" + Num(r) + ":" + Num(m.c.x) + "," + Num(m.c.y), m.size, m.size,
                [&](ca::Painter& p) { p.Fill(ca::Circle(m.c, r), ca::Solid(opaque)); });
  Copy(*t, static_cast<float>(m.x0), static_cast<float>(m.y0), Rgba{255, 255, 255, color.a});
}

void Canvas::StrokeCircle(Vec2 c, float r, float width, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  r = Quant(r, 0.125f);
  width = Quant(width, 0.125f);
  if (r <= 0 || width <= 0) return;
  MaskPlace m = Place(c, r + width * 0.5f);
  Tex* t = Mask("ring:" + Col(opaque) + ":" + Num(r) + ":" + Num(width) + ":" + Num(m.c.x) + "," + Num(m.c.y), m.size, m.size,
                [&](ca::Painter& p) { p.Fill(ca::Ring(m.c, r, width), ca::Solid(opaque)); });
  Copy(*t, static_cast<float>(m.x0), static_cast<float>(m.y0), Rgba{255, 255, 255, color.a});
}

void Canvas::FillPie(Vec2 c, float r, float startDeg, float sweepDeg, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  r = Quant(r, 0.125f);
  sweepDeg = std::clamp(Quant(sweepDeg, 0.25f), 0.0f, 360.0f);
  startDeg = Quant(std::fmod(startDeg, 360.0f), 0.25f);
  if (r <= 0 || sweepDeg <= 0) return;
  MaskPlace m = Place(c, r);
  Tex* t = Mask(
      "pie:" + Col(opaque) + ":" + Num(r) + ":" + Num(startDeg) + ":" + Num(sweepDeg) + ":" + Num(m.c.x) + "," + Num(m.c.y),
      m.size, m.size, [&](ca::Painter& p) {
        p.Fill(ca::Pie(m.c, r, startDeg * engine::kDeg2Rad, sweepDeg * engine::kDeg2Rad), ca::Solid(opaque));
      });
  Copy(*t, static_cast<float>(m.x0), static_cast<float>(m.y0), Rgba{255, 255, 255, color.a});
}

void Canvas::StrokeArc(Vec2 c, float r, float width, float startDeg, float sweepDeg, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  r = Quant(r, 0.125f);
  width = Quant(width, 0.125f);
  sweepDeg = std::clamp(Quant(sweepDeg, 0.25f), 0.0f, 360.0f);
  startDeg = Quant(std::fmod(startDeg, 360.0f), 0.25f);
  if (r <= 0 || width <= 0 || sweepDeg <= 0) return;
  MaskPlace m = Place(c, r + width * 0.5f);
  Tex* t = Mask("arc:" + Col(opaque) + ":" + Num(r) + ":" + Num(width) + ":" + Num(startDeg) + ":" + Num(sweepDeg) + ":" +
                    Num(m.c.x) + "," + Num(m.c.y),
                m.size, m.size, [&](ca::Painter& p) {
                  p.Fill(ca::Arc(m.c, r, width, startDeg * engine::kDeg2Rad, sweepDeg * engine::kDeg2Rad), ca::Solid(opaque));
                });
  Copy(*t, static_cast<float>(m.x0), static_cast<float>(m.y0), Rgba{255, 255, 255, color.a});
}

void Canvas::DrawLine(Vec2 a, Vec2 b, float thickness, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  thickness = Quant(thickness, 0.125f);
  if (thickness <= 0) return;
  float hr = thickness * 0.5f;
  int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - hr)) - 1;
  int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - hr)) - 1;
  Vec2 pa{Quant(a.x - x0, 0.25f), Quant(a.y - y0, 0.25f)}, pb{Quant(b.x - x0, 0.25f), Quant(b.y - y0, 0.25f)};
  int w = static_cast<int>(std::ceil(std::max(pa.x, pb.x) + hr)) + 2;
  int h = static_cast<int>(std::ceil(std::max(pa.y, pb.y) + hr)) + 2;
  Tex* t = Mask(
      "line:" + Col(opaque) + ":" + Num(pa.x) + "," + Num(pa.y) + ":" + Num(pb.x) + "," + Num(pb.y) + ":" + Num(thickness), w, h,
      [&](ca::Painter& p) { p.Fill(ca::Capsule(pa, pb, hr), ca::Solid(opaque)); });
  Copy(*t, static_cast<float>(x0), static_cast<float>(y0), Rgba{255, 255, 255, color.a});
}

void Canvas::FillPolygon(std::span<const Vec2> points, Rgba color) {
  std::vector<int> tris = Triangulate(points);
  if (tris.empty()) return;
  std::vector<SDL_Vertex> v(points.size());
  Rgba c{color.r, color.g, color.b, Alpha(color.a)};
  for (size_t i = 0; i < points.size(); ++i) v[i] = SDL_Vertex{{points[i].x, points[i].y}, ToSdl(c), {0, 0}};
  SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(v.size()), tris.data(), static_cast<int>(tris.size()));
}

void Canvas::DrawTriangles(std::span<const Vertex> vertices) {
  size_t n = vertices.size() / 3 * 3;
  if (n == 0) return;
  std::vector<SDL_Vertex> v(n);
  bool opaque = true;
  for (size_t i = 0; i < n; ++i) {
    const Vertex& s = vertices[i];
    Rgba c{s.color.r, s.color.g, s.color.b, Alpha(s.color.a)};
    opaque = opaque && c.a == 255;
    v[i] = SDL_Vertex{{s.pos.x, s.pos.y}, ToSdl(c), {s.uv.x, s.uv.y}};
  }
  SDL_SetRenderDrawBlendMode(_renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(_renderer, nullptr, v.data(), static_cast<int>(n), nullptr, 0);
}

void Canvas::DrawTriangles(std::span<const Vertex> vertices, std::string_view sprite) {
  size_t n = vertices.size() / 3 * 3;
  if (n == 0) return;
  std::string name(sprite);
  Tex* t = Texture("sprite:" + name + ":native", [&] {
    const ca::Image* img = Assets::Get().Sprite(name);
    return img ? *img : ca::Image{};
  });
  if (!t->tex) return;
  SDL_SetTextureColorMod(t->tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(t->tex, 255);
  std::vector<SDL_Vertex> v(n);
  for (size_t i = 0; i < n; ++i) {
    const Vertex& s = vertices[i];
    v[i] = SDL_Vertex{{s.pos.x, s.pos.y}, SDL_Color{s.color.r, s.color.g, s.color.b, Alpha(s.color.a)}, {s.uv.x, s.uv.y}};
  }
  SDL_RenderGeometry(_renderer, t->tex, v.data(), static_cast<int>(n), nullptr, 0);
}

// ---------------------------------------------------------------------------------------
// Sprites and images

void Canvas::DrawSprite(std::string_view name, RectF dst, Rgba tint, float cornerScale) {
  int x0 = Round(dst.x), y0 = Round(dst.y), x1 = Round(dst.Right()), y1 = Round(dst.Bottom());
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  std::string n(name);
  std::string key = "sprite:" + n + ":" + std::to_string(w) + "x" + std::to_string(h) + ":" + Num(cornerScale);
  bool fresh = _textures.Find(key) == nullptr;
  Tex* t = Texture(key, [&] { return Assets::Get().SpriteSized(n, w, h, cornerScale); });
  if (fresh && !t->tex && !content::assets::FindSprite(n)) engine::Log::Write("Canvas: unknown sprite " + n);
  Copy(*t, static_cast<float>(x0), static_cast<float>(y0), tint);
}

void Canvas::DrawSpriteRotated(std::string_view name, RectF dst, float angleDeg, Vec2 pivot, Rgba tint) {
  int w = Round(dst.w), h = Round(dst.h);
  if (w <= 0 || h <= 0) return;
  std::string n(name);
  Tex* t = Texture("sprite:" + n + ":" + std::to_string(w) + "x" + std::to_string(h) + ":" + Num(1.0f),
                   [&] { return Assets::Get().SpriteSized(n, w, h, 1.0f); });
  if (!t->tex) return;
  uint8_t a = Alpha(tint.a);
  if (a == 0) return;
  SDL_SetTextureColorMod(t->tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t->tex, a);
  SDL_FRect d{static_cast<float>(Round(dst.x)), static_cast<float>(Round(dst.y)), static_cast<float>(w), static_cast<float>(h)};
  SDL_FPoint centre{pivot.x * static_cast<float>(w), pivot.y * static_cast<float>(h)};
  double angle = std::isfinite(angleDeg) ? static_cast<double>(std::fmod(angleDeg, 360.0f)) : 0.0;
  SDL_RenderCopyExF(_renderer, t->tex, nullptr, &d, angle, &centre, SDL_FLIP_NONE);
}

void Canvas::DrawImage(const std::string& key, const std::function<ca::Image()>& make, Vec2 topLeft, Rgba tint) {
  Tex* t = Texture("image:" + key, make);
  Copy(*t, topLeft.x, topLeft.y, tint);
}

void Canvas::DrawImage(const std::string& key, const std::function<ca::Image(Vec2& offset)>& make, Vec2 topLeft, Rgba tint) {
  std::string k = "image:" + key;
  Tex* t = _textures.Find(k);
  if (!t) {
    Vec2 offset{0, 0};
    Tex made = MakeTexture(make(offset));
    made.ox = Round(offset.x);
    made.oy = Round(offset.y);
    t = &_textures.Insert(k, made, static_cast<size_t>(made.w) * made.h * 4 + 64);
  }
  Copy(*t, topLeft.x, topLeft.y, tint);
}

void Canvas::DrawLayer(const std::string& key, int w, int h, Vec2 topLeft, const std::function<void(Canvas&)>& paint) {
  w = std::clamp(w, 1, 16384);
  h = std::clamp(h, 1, 16384);
  std::string k = "layer:" + key + ":" + std::to_string(w) + "x" + std::to_string(h);
  Tex* t = _textures.Find(k);
  if (!t) {
    Tex layer;
    layer.tex = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    layer.w = w;
    layer.h = h;
    if (layer.tex) {
      SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
      int ow = _w, oh = _h;
      std::vector<RectF> clips;
      clips.swap(_clips);
      SDL_SetRenderTarget(_renderer, layer.tex);
      _w = w;
      _h = h;
      ApplyClip();
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
      SDL_RenderClear(_renderer);
      ++_layerDepth;
      paint(*this);
      --_layerDepth;
      SDL_SetRenderTarget(_renderer, previous);
      _w = ow;
      _h = oh;
      _clips.swap(clips);
      ApplyClip();
      SDL_SetTextureBlendMode(layer.tex, SDL_BLENDMODE_NONE);
    }
    t = &_textures.Insert(k, layer, static_cast<size_t>(w) * h * 4 + 64);
  }
  if (!t->tex) return;
  SDL_Rect dst{Round(topLeft.x), Round(topLeft.y), t->w, t->h};
  SDL_SetTextureBlendMode(t->tex, _alpha.back() < 1.0f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(t->tex, Alpha(255));
  SDL_RenderCopy(_renderer, t->tex, nullptr, &dst);
}

// ---------------------------------------------------------------------------------------
// Text

TTF_Font* Canvas::Font(FontFace face, int size, int outline) {
  int f = static_cast<int>(face);
  for (const FontEntry& e : _fonts) {
    if (e.face == f && e.size == size && e.outline == outline) return e.font;
  }
  std::span<const uint8_t> data = EmbeddedFont(face);
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!font) {
    engine::Log::Write(std::string("Canvas: cannot open the embedded font: ") + TTF_GetError());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(font, outline);
  _fonts.push_back({f, size, outline, font});
  return font;
}

Canvas::Tex* Canvas::Text(std::string_view text, FontFace face, int size, int outline, Rgba color) {
  color.a = 255;  // the opacity is applied when copied
  std::string key = std::to_string(static_cast<int>(face)) + ":" + std::to_string(size) + ":" + std::to_string(outline) + ":" +
                    Col(color) + ":";
  key.append(text);
  if (Tex* t = _texts.Find(key)) return t;
  Tex t;
  if (TTF_Font* font = Font(face, size, outline); font && !text.empty()) {
    std::string s(text);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), ToSdl(color));
    if (surf) {
      t.tex = SDL_CreateTextureFromSurface(_renderer, surf);
      t.w = surf->w;
      t.h = surf->h;
      SDL_FreeSurface(surf);
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
  }
  return &_texts.Insert(key, t, static_cast<size_t>(t.w) * t.h * 4 + key.size() + 64);
}

Canvas::Tex* Canvas::OutlinedText(std::string_view text, FontFace face, int size, int outline, Rgba color, Rgba outlineColor) {
  std::string key = "o:" + std::to_string(static_cast<int>(face)) + ":" + std::to_string(size) + ":" + std::to_string(outline) +
                    ":" + Col(color) + ":" + Col(outlineColor) + ":";
  key.append(text);
  if (Tex* t = _texts.Find(key)) return t;
  Tex t;
  TTF_Font* rim = Font(face, size, outline);
  TTF_Font* fill = Font(face, size, 0);
  if (rim && fill && !text.empty()) {
    std::string s(text);
    SDL_Surface* back = TTF_RenderUTF8_Blended(rim, s.c_str(), ToSdl(outlineColor));
    SDL_Surface* front = TTF_RenderUTF8_Blended(fill, s.c_str(), ToSdl(color));
    if (back && front) {
      SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
      SDL_Rect at{outline, outline, front->w, front->h};
      SDL_BlitSurface(front, nullptr, back, &at);
      t.tex = SDL_CreateTextureFromSurface(_renderer, back);
      t.w = back->w;
      t.h = back->h;
      if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    if (back) SDL_FreeSurface(back);
    if (front) SDL_FreeSurface(front);
  }
  return &_texts.Insert(key, t, static_cast<size_t>(t.w) * t.h * 4 + key.size() + 64);
}

float Canvas::CapHeight(FontFace face, int size) {
  int k = size * 2 + static_cast<int>(face);
  for (auto& [key, h] : _capHeights) {
    if (key == k) return h;
  }
  float h = static_cast<float>(size) * 0.73f;
  if (TTF_Font* f = Font(face, size, 0)) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0) h = static_cast<float>(maxy);
  }
  _capHeights.emplace_back(k, h);
  return h;
}

Vec2 Canvas::MeasureText(std::string_view text, float size, FontFace face) {
  int px = std::clamp(Round(size), 1, 1024);
  TTF_Font* f = Font(face, px, 0);
  if (!f || text.empty()) return {0, f ? static_cast<float>(TTF_FontHeight(f)) : 0.0f};
  std::string s(text);
  int w = 0, h = 0;
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

RectF Canvas::DrawText(std::string_view text, float x, float y, const TextStyle& st) {
  int px = std::clamp(Round(st.size), 1, 1024);
  int ol = std::clamp(Round(st.outline), 0, 64);
  Tex main = *Text(text, st.face, px, 0, st.color);
  if (!main.tex) return {x, y, 0, 0};
  TTF_Font* f = Font(st.face, px, 0);
  float ascent = f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(px);
  float w = static_cast<float>(main.w), h = static_cast<float>(main.h);
  float x0 = st.align == Align::Left ? x : (st.align == Align::Center ? x - w * 0.5f : x - w);
  float y0 = y;
  switch (st.valign) {
    case VAlign::Top:
      break;
    case VAlign::Middle:
      y0 = y - (ascent - CapHeight(st.face, px) * 0.5f);
      break;
    case VAlign::Baseline:
      y0 = y - ascent;
      break;
    case VAlign::Bottom:
      y0 = y - h;
      break;
  }
  float ix = static_cast<float>(Round(x0)), iy = static_cast<float>(Round(y0));
  auto alphaOnly = [](Rgba c) { return Rgba{255, 255, 255, c.a}; };
  if (st.shadowColor.a > 0) {
    Tex shadow = *Text(text, st.face, px, ol, st.shadowColor);
    Copy(shadow, ix - ol + st.shadowOffset.x, iy - ol + st.shadowOffset.y, alphaOnly(st.shadowColor));
  }
  if (ol > 0 && st.outlineColor.a == 255 && st.color.a == 255) {
    // Opaque text in an opaque outline: one picture of both, one copy.
    Copy(*OutlinedText(text, st.face, px, ol, st.color, st.outlineColor), ix - ol, iy - ol, content::art::palette::kWhite);
    return {ix - ol, iy - ol, w + 2.0f * ol, h + 2.0f * ol};
  }
  if (ol > 0 && st.outlineColor.a > 0) {
    Tex outline = *Text(text, st.face, px, ol, st.outlineColor);
    Copy(outline, ix - ol, iy - ol, alphaOnly(st.outlineColor));
  }
  // The fill is looked up again: the outline's insertion may have reordered the cache.
  Copy(*Text(text, st.face, px, 0, st.color), ix, iy, alphaOnly(st.color));
  return {ix - ol, iy - ol, w + 2.0f * ol, h + 2.0f * ol};
}

// ---------------------------------------------------------------------------------------
// Readback

void Canvas::Flush() { SDL_RenderFlush(_renderer); }

Rgba Canvas::ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= _w || y >= _h) return {0, 0, 0, 0};
  Flush();
  uint32_t px = 0;
  if (_surface) {
    SDL_LockSurface(_surface);
    px = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4);
    SDL_UnlockSurface(_surface);
  } else {
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(_renderer, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  }
  return Rgba{static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px),
              static_cast<uint8_t>(px >> 24)};
}

std::vector<uint32_t> Canvas::ReadPixels() {
  Flush();
  std::vector<uint32_t> argb(static_cast<size_t>(_w) * _h);
  if (_surface) {
    SDL_LockSurface(_surface);
    for (int y = 0; y < _h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch);
      std::copy(row, row + _w, argb.begin() + static_cast<std::ptrdiff_t>(y) * _w);
    }
    SDL_UnlockSurface(_surface);
  } else {
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), _w * 4);
  }
  for (uint32_t& p : argb) p = (p << 8) | (p >> 24);  // ARGB -> RGBA
  return argb;
}

bool Canvas::SavePng(const std::string& path) {
  Flush();
  SDL_Surface* s = _surface;
  SDL_Surface* tmp = nullptr;
  if (!s) {
    tmp = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!tmp) return false;
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, tmp->pixels, tmp->pitch);
    s = tmp;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  if (tmp) SDL_FreeSurface(tmp);
  if (rc != 0) engine::Log::Write("Canvas: cannot write " + path + ": " + IMG_GetError());
  return rc == 0;
}

Canvas::Stats Canvas::CacheStats() const {
  return {_textures.Size(), _textures.Bytes(), _texts.Size(), _texts.Bytes(), _textures.Evictions(), _texts.Evictions()};
}

}  // namespace app
