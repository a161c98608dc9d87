/*
 * Draws boxes, circles, arcs, lines, polygons, sprites and text through an SDL renderer, either
 * its own over a memory surface or one lent by the caller. Curved shapes, sprites, images and
 * texts build a string key from their parameters, find or make a texture under it in one of two
 * caches, and draw it with the current opacity. Smooth curved edges come from coverage masks.
 * Clear starts a frame and ages the caches; the alpha and clip stacks act on the calls between
 * push and pop, and the read-back methods flush SDL's queue before looking at pixels.
 */
#include "app/render/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/render/Assets.h"
#include "content/visuals/WheelSectors.h"
#include "content/assets/AssetIndex.h"
#include "engine/platform/Log.h"

namespace app {

namespace ca = content::art;

namespace {

// Entry counts are limited besides the bytes, so a flood of tiny pictures cannot grow a cache
// without end.
constexpr size_t kMaxTextures = 4096;
constexpr size_t kMaxTexts = 1024;

// What a screen's drawing keeps, in screens' worth of pixels: the room's floor layer, the
// panels, masks and sprites of the UI (pictures and texts), with room for the next screen's.
size_t ScreenBytes(int w, int h) { return static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 4; }
// A 1080 x 1920 canvas takes 8,294,400 bytes, so six screens are 49,766,400; the 16 MiB floor
// matters only for small canvases.
size_t TextureBudget(int w, int h) { return std::max(size_t{16} << 20, 6 * ScreenBytes(w, h)); }
size_t TextBudget(int w, int h) { return std::max(size_t{8} << 20, 2 * ScreenBytes(w, h)); }

int Round(float v) { return engine::RoundToInt(v); }
// Snapping sizes to a grid lets nearly equal shapes share one cached mask: 10.06 with a step of
// 0.125 becomes 10.0.
float Quant(float v, float step) { return static_cast<float>(std::nearbyint(v / step)) * step; }

// A fixed three decimals keep cache keys stable: values that differ by less than that can end up
// under the same key.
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

// Twice the signed area of the triangle o, a, b. The sign tells which way the corner turns, and 0
// means the three points lie on one line.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Works for either winding, since it only asks whether the three signs disagree. A point on an
// edge gives a 0, which disagrees with nothing, so it counts as inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Ear clipping of a simple polygon; a fan when it finds no ear (degenerate input).
std::vector<int> Triangulate(std::span<const Vec2> p) {
  // Filled with index triples into `p`, not with points. Fewer than three points give an empty
  // list; n corners give n - 2 triangles, both by clipping and by the fan.
  std::vector<int> out;
  int n = static_cast<int>(p.size());
  if (n < 3) return out;
  float area = 0;
  // The shoelace sum is twice the polygon's signed area. Multiplying each corner's cross product
  // by its sign makes the ear test work for both windings.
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
      // A corner that bends inwards or lies on a straight line cannot be an ear.
      if (Cross(p[a], p[b], p[c]) * sign <= 0) continue;
      bool inside = false;
      for (int q : idx) {
        if (q == a || q == b || q == c) continue;
        if (InTriangle(p[q], p[a], p[b], p[c])) {
          inside = true;
          break;
        }
      }
      // Cutting here would cover a part outside the polygon, because another corner lies within
      // the triangle.
      if (inside) continue;
      out.insert(out.end(), {a, b, c});
      // The removal invalidates `m` and the position in this pass, which is why the scan breaks
      // off and starts again on the shorter list.
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
      break;
    }
    if (!clipped) break;
  }
  if (idx.size() == 3) {
    out.insert(out.end(), {idx[0], idx[1], idx[2]});
  } else {
    // Joins the corners still left to the first of them, so input without an ear still yields
    // triangles.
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
  // The canvas now owns both: the destructor frees the renderer first and then the surface it
  // draws into.
  return std::unique_ptr<Canvas>(new Canvas(renderer, surface, w, h, true));
}

// The caller keeps the renderer and must let it outlive the canvas, whose destructor still
// destroys textures made with it.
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
  // A failed start is logged and the canvas stays usable for shapes and sprites; texts then find
  // no font and draw nothing.
  if (TTF_Init() != 0) engine::Log::Write(std::string("Canvas: cannot start the font engine: ") + TTF_GetError());
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// The order matters: destroying a renderer also destroys its textures, so the caches must let go
// of theirs before it, and fonts must be closed before the font engine quits.
Canvas::~Canvas() {
  _textures.Clear();
  _texts.Clear();
  for (FontEntry& f : _fonts) TTF_CloseFont(f.font);
  _fonts.clear();
  if (TTF_WasInit()) TTF_Quit();
  if (_ownsRenderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

// Screen points have their origin at the bottom left, the canvas at the top left, hence the
// flipped y. On a 540 x 960 canvas for a 1080 x 1920 screen, (100, 1820) becomes (50, 50). A
// screen size of 0 or less falls back to the canvas's own.
Vec2 Canvas::FromScreen(Vec2 p, float screenW, float screenH) const {
  float sw = screenW > 0 ? screenW : static_cast<float>(_w);
  float sh = screenH > 0 ? screenH : static_cast<float>(_h);
  return {p.x * static_cast<float>(_w) / sw, (sh - p.y) * static_cast<float>(_h) / sh};
}

// The top of the stack already holds the product of all pushed values, so one multiplication is
// enough: 200 under an opacity of 0.5 gives 100.
uint8_t Canvas::Alpha(uint8_t a) const {
  return static_cast<uint8_t>(std::clamp(Round(static_cast<float>(a) * _alpha.back()), 0, 255));
}

void Canvas::SetDrawColor(Rgba c) {
  uint8_t a = Alpha(c.a);
  // Blending an opaque colour gives that same colour, so it is switched off to save reading the
  // pixels below.
  SDL_SetRenderDrawBlendMode(_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, a);
}

// Call it once per frame on the main target: the frame number it advances is what the caches
// measure disuse by. Without it, entries leave only when a cache runs out of room.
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

// Stores the product with the value below, so 0.5 pushed inside 0.5 gives 0.25 and popping
// restores the outer value without a division. PopAlpha keeps the bottom entry, because Alpha()
// reads the top without a check.
void Canvas::PushAlpha(float alpha) { _alpha.push_back(_alpha.back() * std::clamp(alpha, 0.0f, 1.0f)); }
void Canvas::PopAlpha() {
  if (_alpha.size() > 1) _alpha.pop_back();
}

// Each clip is cut to the one around it, so a child can narrow the visible area but not widen it.
// Clips that do not meet give a size of 0, which ApplyClip turns into nothing visible.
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
  // The edges are rounded, not the width, so two clips that share an edge also share the rounded
  // one. From x 10.4 with a width of 10.2 the pixels 10 to 21 result, 11 wide.
  int x0 = Round(c.x), y0 = Round(c.y), x1 = Round(c.Right()), y1 = Round(c.Bottom());
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (r.w == 0 || r.h == 0) r = SDL_Rect{-1, -1, 1, 1};  // nothing visible
  SDL_RenderSetClipRect(_renderer, &r);
}

// ---------------------------------------------------------------------------------------
// Textures

Canvas::Tex Canvas::MakeTexture(const ca::Image& img) {
  // Returned with a null `tex` and a size of 0 when the image is empty or SDL fails, which callers
  // test before drawing.
  Tex t;
  if (img.Empty()) return t;
  // Converted to the canvas's own ARGB8888 layout so SDL blits it on its fast path.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return t;
  for (int y = 0; y < img.h; ++y) {
    // Rows are found through the pitch, as SDL may pad them beyond w * 4 bytes.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    const uint32_t* src = img.rgba.data() + static_cast<size_t>(y) * img.w;
    // Moves alpha from the lowest byte to the highest: 0x11223344 becomes 0x44112233.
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

// `make` runs only on a miss, so the key must name everything the picture depends on. The result
// is not null, but its `tex` may be; the 64 bytes added to the cost make even an empty entry
// count.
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
  // The position is rounded before the whole-pixel offset is added, so the offset cannot make a
  // picture shimmer as it moves.
  SDL_Rect dst{Round(x) + t.ox, Round(y) + t.oy, t.w, t.h};
  SDL_RenderCopy(_renderer, t.tex, nullptr, &dst);
}

// Paints one colour whose alpha is the coverage, given row by row from 0 to 1: 0.2 is stored as
// 51. Samples missing at the end count as uncovered. The key must include the colour, since it is
// baked into the pixels.
Canvas::Tex* Canvas::Mask(const std::string& key, int w, int h, Rgba color, const std::function<std::vector<float>()>& coverage) {
  return Texture(key, [&] {
    ca::Image img;
    if (w <= 0 || h <= 0) return img;
    std::vector<float> cov = coverage();
    img.w = w;
    img.h = h;
    img.rgba.resize(static_cast<size_t>(w) * h);
    uint32_t rgb = (uint32_t{color.r} << 24) | (uint32_t{color.g} << 16) | (uint32_t{color.b} << 8);
    for (size_t i = 0; i < img.rgba.size(); ++i) {
      float a = i < cov.size() ? cov[i] : 0.0f;
      img.rgba[i] = rgb | static_cast<uint32_t>(std::clamp(Round(a * 255.0f), 0, 255));
    }
    return img;
  });
}

// Loads the disc on first use. Its radius follows the baked width: a picture 128 pixels wide gives
// 63.
const ShapeMasks& Canvas::Shapes() {
  if (!_shapesLoaded) {
    _shapesLoaded = true;
    // The baked disc: radius 126 of its 256 design pixels.
    if (const ca::Image* disc = Assets::Get().Sprite("shape_disc"))
      _shapes.SetDisc(*disc, 126.0f * static_cast<float>(disc->w) / 256.0f);
  }
  return _shapes;
}

void Canvas::MaskTriangles(const Tex& mask, const std::vector<Vertex>& vertices) {
  if (!mask.tex || vertices.size() < 3 || mask.w <= 0 || mask.h <= 0) return;
  // The colour and opacity travel in the vertices here, so modulation left behind by a copy of the
  // same mask has to be reset.
  SDL_SetTextureColorMod(mask.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(mask.tex, 255);
  // Incomplete triangles at the end are dropped: 8 vertices draw 2 triangles.
  std::vector<SDL_Vertex> v(vertices.size() / 3 * 3);
  for (size_t i = 0; i < v.size(); ++i) {
    const Vertex& s = vertices[i];
    // SDL takes no texture coordinate outside [0, 1]; the shapes reach the mask's edge at most.
    v[i] = SDL_Vertex{{s.pos.x, s.pos.y},
                      SDL_Color{s.color.r, s.color.g, s.color.b, Alpha(s.color.a)},
                      {std::clamp(s.uv.x, 0.0f, 1.0f), std::clamp(s.uv.y, 0.0f, 1.0f)}};
  }
  SDL_RenderGeometry(_renderer, mask.tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

// ---------------------------------------------------------------------------------------
// Shapes

void Canvas::FillRect(RectF r, Rgba color) {
  // Rounding all four edges lets neighbouring rectangles meet without a gap or an overlap; a
  // rectangle whose edges round to the same pixel draws nothing.
  int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.Right()), y1 = Round(r.Bottom());
  if (x1 <= x0 || y1 <= y0) return;
  SetDrawColor(color);
  SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(_renderer, &rect);
}

namespace {
Rgba LerpColor(Rgba a, Rgba b, float t) {
  auto ch = [t](uint8_t x, uint8_t y) {
    return static_cast<uint8_t>(std::clamp(engine::RoundToInt(x + (static_cast<float>(y) - x) * t), 0, 255));
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}
}  // namespace

// Draws a rounded box, or only a band of ringWidth along its edge, from a small cached mask cut
// into up to nine parts. Corners are copied as they are and the one-pixel middles stretched, so
// boxes of different sizes but equal corners and pixel fractions share a mask. gradTop and
// gradBottom are canvas rows where the colours `top` and `bottom` are reached.
void Canvas::DrawRoundLayer(RectF r, float radius, float ringWidth, Rgba top, Rgba bottom, float gradTop, float gradBottom) {
  float l = r.x, t = r.y, rt = r.Right(), b = r.Bottom();
  // Written as negated comparisons so that NaN edges are refused along with empty boxes.
  if (!(rt > l) || !(b > t) || !std::isfinite(l + t + rt + b)) return;
  int ix0 = static_cast<int>(std::floor(l)), iy0 = static_cast<int>(std::floor(t));
  int ix1 = static_cast<int>(std::ceil(rt)), iy1 = static_cast<int>(std::ceil(b));
  int w = ix1 - ix0, h = iy1 - iy0;
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(rt - l, b - t));
  ringWidth = std::max(0.0f, ringWidth);
  if (ringWidth >= 0.5f * std::min(rt - l, b - t)) ringWidth = 0;  // the band fills it all
  // How far in from an edge the corner reaches; the middle stretches from a one-pixel strip.
  float ext = ringWidth > 0 ? std::max(radius, ringWidth) : radius;
  // Pixels kept at each end. A box from 10.5 to 110.5 with radius 8 covers pixels 10 to 111; kl is
  // 19 - 10 = 9, kr is 111 - 102 = 9, and the piece is 9 + 1 + 9 = 19 wide.
  int kl = static_cast<int>(std::ceil(l + ext)) - ix0, kr = ix1 - static_cast<int>(std::floor(rt - ext));
  int kt = static_cast<int>(std::ceil(t + ext)) - iy0, kb = iy1 - static_cast<int>(std::floor(b - ext));
  bool sliceX = kl + kr < w, sliceY = kt + kb < h;
  int pw = sliceX ? kl + 1 + kr : w, ph = sliceY ? kt + 1 + kb : h;
  // The box's edges inside the piece keep their pixel fractions, so soft edges come out as at full
  // size: in the example above pl is 0.5 and pr is 19 - 0.5 = 18.5.
  float pl = l - static_cast<float>(ix0), pt = t - static_cast<float>(iy0);
  float pr = sliceX ? static_cast<float>(pw) - (static_cast<float>(ix1) - rt) : rt - static_cast<float>(ix0);
  float pb = sliceY ? static_cast<float>(ph) - (static_cast<float>(iy1) - b) : b - static_cast<float>(iy0);
  // One colour: the piece is made in it, so copies take SDL's fast path (no colour
  // modulation); a gradient tints a white piece band by band.
  bool flat = top == bottom || !(gradBottom > gradTop);
  Rgba pieceColor = flat ? WithAlpha(top, 255) : content::art::palette::kWhite;
  std::string key = "piece:" + Col(pieceColor) + ":" + std::to_string(pw) + "x" + std::to_string(ph) + ":" + Num(pl) + "," +
                    Num(pt) + "," + Num(pr) + "," + Num(pb) + ":" + Num(radius) + ":" + Num(ringWidth);
  Tex* piece = Mask(key, pw, ph, pieceColor, [&] {
    const ShapeMasks& shapes = Shapes();
    std::vector<float> cov = shapes.RoundRect(pl, pt, pr, pb, radius, pw, ph);
    if (ringWidth > 0) {
      // The inner radius shrinks by the band's width, so the band is equally wide along the sides
      // and round the corners.
      std::vector<float> inner = shapes.RoundRect(pl + ringWidth, pt + ringWidth, pr - ringWidth, pb - ringWidth,
                                                  std::max(0.0f, radius - ringWidth), pw, ph);
      for (size_t i = 0; i < cov.size(); ++i) cov[i] = std::max(0.0f, cov[i] - inner[i]);
    }
    return cov;
  });
  if (!piece->tex) return;
  // Columns and rows of the nine pieces: canvas pixels and the piece's own.
  // One axis: the cuts from `from` to `to` with `near` and `far` pixels kept at its ends
  // (three pieces, the piece's one-pixel middle stretched), or one piece when not sliced.
  auto cuts = [](bool slice, int from, int near, int far, int to, int extent, int* canvasAt, int* pieceAt) {
    if (!slice) {
      canvasAt[0] = from, canvasAt[1] = to, pieceAt[0] = 0, pieceAt[1] = extent;
      return 1;
    }
    // Continuing the example, the canvas cuts are 10, 19, 102, 111 and the piece's are 0, 9, 10,
    // 19: the one column from 9 to 10 is stretched over 83 pixels.
    int a[4] = {from, from + near, to - far, to}, u[4] = {0, near, near + 1, extent};
    std::copy(a, a + 4, canvasAt);
    std::copy(u, u + 4, pieceAt);
    return 3;
  };
  int xs[4], us[4], ys[4], vs[4];
  int nx = cuts(sliceX, ix0, kl, kr, ix1, pw, xs, us);
  int ny = cuts(sliceY, iy0, kt, kb, iy1, ph, ys, vs);
  // A vertical gradient is drawn in bands of rows of one colour (each row's colour at its
  // centre), so every piece is a plain tinted copy and the middle a filled rectangle.
  float span = gradBottom - gradTop;
  // An empty gradient range counts as flat, so the division by `span` is not reached with 0. For a
  // range from 0 to 10, row 0 is mixed at 0.05 and row 9 at 0.95.
  auto colorAt = [&](int y) {
    if (flat) return top;
    return LerpColor(top, bottom, std::clamp((static_cast<float>(y) + 0.5f - gradTop) / span, 0.0f, 1.0f));
  };
  bool hollow = ringWidth > 0;  // the middle of a band is empty
  auto band = [&](int ya, int yb, Rgba c) {
    uint8_t alpha = Alpha(c.a);
    if (alpha == 0) return;
    if (flat) SDL_SetTextureColorMod(piece->tex, 255, 255, 255);
    else SDL_SetTextureColorMod(piece->tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(piece->tex, alpha);
    for (int j = 0; j < ny; ++j) {
      // Limits the band to this part's rows. In a corner part the mask is read from the same depth
      // as the band starts, so bands of different colours join into one unbroken corner; the
      // middle part reads its single row for all.
      int ra = std::max(ya, ys[j]), rb = std::min(yb, ys[j + 1]);
      if (rb <= ra) continue;
      bool midY = sliceY && j == 1;
      int v0 = midY ? vs[1] : vs[j] + (ra - ys[j]), vh = midY ? 1 : rb - ra;
      for (int i = 0; i < nx; ++i) {
        if (xs[i + 1] <= xs[i]) continue;
        bool midX = sliceX && i == 1;
        if (midX && midY) {
          // The middle: wholly covered (or, in a band, wholly empty).
          if (!hollow)
            FillRect({static_cast<float>(xs[i]), static_cast<float>(ra), static_cast<float>(xs[i + 1] - xs[i]),
                      static_cast<float>(rb - ra)},
                     c);
          continue;
        }
        SDL_Rect src{us[i], v0, midX ? 1 : us[i + 1] - us[i], vh};
        SDL_Rect dst{xs[i], ra, xs[i + 1] - xs[i], rb - ra};
        SDL_RenderCopy(_renderer, piece->tex, &src, &dst);
      }
    }
  };
  // Only the rows on the canvas (a huge box costs no more than the screen).
  int y = std::max(iy0, 0), last = std::min(iy1, _h);
  // Neighbouring rows of equal colour are drawn together: a flat layer takes one band from first
  // to last, a gradient one band for each run of equal rows.
  while (y < last) {
    Rgba c = colorAt(y);
    int end = y + 1;
    while (end < last && colorAt(end) == c) ++end;
    band(y, end, c);
    y = end;
  }
}

// Paints from back to front: shadow, border, then fill. The box is snapped to whole pixels first,
// so its straight sides stay sharp, and radius and border are limited to half the shorter side.
void Canvas::DrawBox(RectF r, const BoxStyle& s) {
  int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.Right()), y1 = Round(r.Bottom());
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  float fw = static_cast<float>(w), fh = static_cast<float>(h), fx = static_cast<float>(x0), fy = static_cast<float>(y0);
  float half = 0.5f * std::min(fw, fh);
  float radius = std::clamp(Quant(s.radius, 0.125f), 0.0f, half);
  float border = std::clamp(Quant(s.border, 0.125f), 0.0f, half);
  // All four channels at zero mean that no second colour was given, and the fill is then one
  // colour from top to bottom.
  bool gradient = s.fillBottom.a != 0 || s.fillBottom.r != 0 || s.fillBottom.g != 0 || s.fillBottom.b != 0;
  Rgba bottom = gradient ? s.fillBottom : s.fill;
  if (s.shadowColor.a > 0) {
    // The soft shadow as four shapes, each a blur's half larger than the one before, whose
    // shades add up to the shadow's.
    float blur = std::max(Quant(s.shadowBlur, 0.125f), 0.5f);
    float a = static_cast<float>(s.shadowColor.a) / 255.0f;
    // Overlapping layers multiply what they let through, so each takes the fourth root: a shadow
    // of 0.5 needs 1 - 0.5^0.25, about 0.159, per layer. The limit of 0.999 keeps even a full
    // shadow soft, as the layers would otherwise each be opaque.
    float each = 1.0f - std::pow(1.0f - std::min(a, 0.999f), 0.25f);
    Rgba shade = WithAlpha(s.shadowColor, static_cast<uint8_t>(std::clamp(Round(each * 255.0f), 1, 255)));
    for (int k = 0; k < 4; ++k) {
      // For a blur of 8 the four shapes grow by -6, -2, 2 and 6 pixels, so the shade is deepest
      // where all overlap. A small box may be shrunk away by the first ones, which are then
      // skipped.
      float grow = blur * (-0.75f + 0.5f * static_cast<float>(k));
      RectF sr{fx + s.shadowOffset.x - grow, fy + s.shadowOffset.y - grow, fw + 2 * grow, fh + 2 * grow};
      if (sr.w <= 0 || sr.h <= 0) continue;
      DrawRoundLayer(sr, std::max(0.0f, radius + grow), 0, shade, shade, 0, 0);
    }
  }
  RectF outer{fx, fy, fw, fh};
  if (border > 0) {
    // Under an opaque fill the border is the whole shape; under a see-through one, its band.
    bool opaque = s.fill.a == 255 && bottom.a == 255;
    // With the border colour lying under the whole of an opaque fill, the fill's soft corners
    // blend into the border and not into what is behind the box.
    DrawRoundLayer(outer, radius, opaque ? 0.0f : border, s.borderColor, s.borderColor, 0, 0);
  }
  if (s.fill.a == 0 && bottom.a == 0) return;
  RectF inner{fx + border, fy + border, fw - 2 * border, fh - 2 * border};
  if (inner.w <= 0 || inner.h <= 0) return;
  // The gradient runs over the outer height, so a thicker border hides a part of it but does not
  // shift the colours.
  DrawRoundLayer(inner, std::max(0.0f, radius - border), 0, s.fill, bottom, fy, fy + fh);
}

void Canvas::FillRoundRect(RectF r, float radius, Rgba color) {
  BoxStyle s;
  s.fill = color;
  s.radius = radius;
  DrawBox(r, s);
}

// The band lies wholly inside `r`. The transparent fill makes DrawBox cut the border to a band and
// not fill the shape with its colour.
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
  // x0 and y0 are canvas pixels; `c` is counted from them, so adding the two gives the centre
  // really drawn.
  int x0, y0, size;
  Vec2 c;
};
// For a centre at x 50.3 and an extent of 10, x0 is 39, the size 23 and the relative centre 11.3,
// snapped to 11.25. Whole-pixel moves thus reuse a mask, and the extra pixels leave room for the
// soft edge.
MaskPlace Place(Vec2 c, float ext) {
  int x0 = static_cast<int>(std::floor(c.x - ext)) - 1;
  int y0 = static_cast<int>(std::floor(c.y - ext)) - 1;
  int size = static_cast<int>(std::ceil(2 * ext)) + 3;
  return {x0, y0, size, {Quant(c.x - static_cast<float>(x0), 0.25f), Quant(c.y - static_cast<float>(y0), 0.25f)}};
}

std::string PlaceKey(const MaskPlace& m) { return Num(m.c.x) + "," + Num(m.c.y) + ":" + std::to_string(m.size); }

// Angles in degrees, 0 up, clockwise on screen.
Vec2 Dir(float deg) { return {std::sin(deg * engine::kDeg2Rad), -std::cos(deg * engine::kDeg2Rad)}; }

// A fan about `c` from startDeg over sweepDeg out to `reach`, textured with a mask whose
// point `at` (its pixels) sits on c.
void AddFan(std::vector<Vertex>& v, Vec2 c, float reach, float startDeg, float sweepDeg, Vec2 at, int size, Rgba color) {
  // Steps of at most 6 degrees: a quarter turn takes 15 triangles. The visible curve comes from
  // the mask; the straight outer sides of the fan lie beyond its radius.
  int steps = std::max(1, static_cast<int>(std::ceil(sweepDeg / 6.0f)));
  float inv = 1.0f / static_cast<float>(size);
  // Maps canvas pixels one to one onto mask pixels, measured from the centre, so the mask is not
  // scaled.
  auto uv = [&](Vec2 p) { return Vec2{(at.x + p.x - c.x) * inv, (at.y + p.y - c.y) * inv}; };
  Vec2 prev = c + Dir(startDeg) * reach;
  for (int i = 1; i <= steps; ++i) {
    Vec2 next = c + Dir(startDeg + sweepDeg * static_cast<float>(i) / static_cast<float>(steps)) * reach;
    v.push_back({c, color, uv(c)});
    v.push_back({prev, color, uv(prev)});
    v.push_back({next, color, uv(next)});
    prev = next;
  }
}

// A round end: the half square behind c (away from the band, whose end edge runs along n
// through c) over a disc mask whose point `at` sits on c. Two triangles that share only the
// band's end edge, so no pixel is drawn twice. The mask must reach `reach` times root 2.
void AddCap(std::vector<Vertex>& v, Vec2 c, Vec2 away, Vec2 n, float reach, Vec2 at, int size, Rgba color) {
  float inv = 1.0f / static_cast<float>(size);
  auto vert = [&](Vec2 p) { return Vertex{p, color, {(at.x + p.x - c.x) * inv, (at.y + p.y - c.y) * inv}}; };
  Vertex p0 = vert(c + n * reach), p1 = vert(c - n * reach), p2 = vert(c - n * reach + away * reach),
         p3 = vert(c + n * reach + away * reach);
  // Both triangles run along p0 to p2, the square's diagonal, and p0 to p1 is the side that meets
  // the band.
  v.insert(v.end(), {p0, p1, p2, p0, p2, p3});
}
}  // namespace

// The opacity stays out of the key, so a circle that fades uses one mask throughout. The sum of
// the coordinates is finite only if both are, which makes one test do for two.
void Canvas::FillCircle(Vec2 c, float r, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  r = Quant(r, 0.125f);
  if (!(r > 0) || !std::isfinite(c.x + c.y) || r > 8192) return;
  MaskPlace m = Place(c, r);
  Tex* t = Mask("circle:" + Col(opaque) + ":" + Num(r) + ":" + PlaceKey(m), m.size, m.size, opaque,
                [&] { return Shapes().Disc(m.c, r, m.size, m.size); });
  Copy(*t, static_cast<float>(m.x0), static_cast<float>(m.y0), Rgba{255, 255, 255, color.a});
}

namespace {
// `r` is the middle of the band: radius 20 with width 4 is a disc of 22 less a disc of 18. A band
// as wide as twice the radius or wider leaves no hole.
std::vector<float> Ring(const ShapeMasks& shapes, Vec2 c, float r, float width, int size) {
  std::vector<float> cov = shapes.Disc(c, r + width * 0.5f, size, size);
  if (r - width * 0.5f > 0) {
    std::vector<float> hole = shapes.Disc(c, r - width * 0.5f, size, size);
    for (size_t i = 0; i < cov.size(); ++i) cov[i] = std::max(0.0f, cov[i] - hole[i]);
  }
  return cov;
}
}  // namespace

void Canvas::StrokeCircle(Vec2 c, float r, float width, Rgba color) {
  const Rgba opaque = WithAlpha(color, 255);  // baked in; the alpha is applied when copied
  r = Quant(r, 0.125f);
  width = Quant(width, 0.125f);
  if (!(r > 0) || !(width > 0) || !std::isfinite(c.x + c.y) || r > 8192) return;
  MaskPlace m = Place(c, r + width * 0.5f);
  Tex* t = Mask("ring:" + Col(opaque) + ":" + Num(r) + ":" + Num(width) + ":" + PlaceKey(m), m.size, m.size, opaque,
                [&] { return Ring(Shapes(), m.c, r, width, m.size); });
  Copy(*t, static_cast<float>(m.x0), static_cast<float>(m.y0), Rgba{255, 255, 255, color.a});
}

// Draws a fan over a white disc mask and lets the vertices bring the colour. A sweep of 0 or less
// draws nothing, and a full turn goes to FillCircle, which needs no fan.
void Canvas::FillPie(Vec2 c, float r, float startDeg, float sweepDeg, Rgba color) {
  r = Quant(r, 0.125f);
  sweepDeg = std::clamp(Quant(sweepDeg, 0.25f), 0.0f, 360.0f);
  startDeg = Quant(std::fmod(startDeg, 360.0f), 0.25f);
  if (!(r > 0) || sweepDeg <= 0 || !std::isfinite(c.x + c.y + startDeg) || r > 8192) return;
  if (sweepDeg >= 360.0f) return FillCircle(c, r, color);
  // The disc's own edge, cut to the wedge by the fan's straight sides.
  MaskPlace m = Place(c, r);
  // The key has the same form as FillCircle's and stands for the same pixels, so white circles and
  // pies share masks. If either changes what it stores, the key must change with it.
  Tex* disc = Mask("circle:" + Col(content::art::palette::kWhite) + ":" + Num(r) + ":" + PlaceKey(m), m.size, m.size,
                   content::art::palette::kWhite, [&] { return Shapes().Disc(m.c, r, m.size, m.size); });
  Vec2 centre{static_cast<float>(m.x0) + m.c.x, static_cast<float>(m.y0) + m.c.y};
  std::vector<Vertex> v;
  AddFan(v, centre, r + 1.0f, startDeg, sweepDeg, m.c, m.size, color);
  MaskTriangles(*disc, v);
}

// Built from the ring's mask cut by a fan, plus a half disc at either end. The caps add half the
// width beyond the start and end angles; a full turn has no ends and becomes a StrokeCircle.
void Canvas::StrokeArc(Vec2 c, float r, float width, float startDeg, float sweepDeg, Rgba color) {
  r = Quant(r, 0.125f);
  width = Quant(width, 0.125f);
  sweepDeg = std::clamp(Quant(sweepDeg, 0.25f), 0.0f, 360.0f);
  startDeg = Quant(std::fmod(startDeg, 360.0f), 0.25f);
  if (!(r > 0) || !(width > 0) || sweepDeg <= 0 || !std::isfinite(c.x + c.y + startDeg) || r > 8192) return;
  if (sweepDeg >= 360.0f) return StrokeCircle(c, r, width, color);
  const Rgba white = content::art::palette::kWhite;
  float hw = width * 0.5f;
  MaskPlace m = Place(c, r + hw);
  Tex* ring = Mask("ring:" + Col(white) + ":" + Num(r) + ":" + Num(width) + ":" + PlaceKey(m), m.size, m.size, white,
                   [&] { return Ring(Shapes(), m.c, r, width, m.size); });
  Vec2 centre{static_cast<float>(m.x0) + m.c.x, static_cast<float>(m.y0) + m.c.y};
  std::vector<Vertex> v;
  AddFan(v, centre, r + hw + 1.0f, startDeg, sweepDeg, m.c, m.size, color);
  MaskTriangles(*ring, v);
  // Round ends: half discs facing away from the band.
  for (int end = 0; end < 2; ++end) {
    float deg = startDeg + (end == 0 ? 0.0f : sweepDeg);
    Vec2 at = centre + Dir(deg) * r;
    // The cap's square reaches hw + 1 to each side and its corner root 2 times as far, so 1.42
    // makes room for it. With a width of 8 the reach is 5, the corner at about 7.07 and the mask's
    // extent 7.1.
    MaskPlace cm = Place(at, (hw + 1.0f) * 1.42f);
    Tex* cap = Mask("circle:" + Col(white) + ":" + Num(hw) + ":" + PlaceKey(cm), cm.size, cm.size, white,
                    [&] { return Shapes().Disc(cm.c, hw, cm.size, cm.size); });
    // The snapped centre is used instead of `at`, so mask pixels and canvas pixels line up.
    Vec2 capCentre{static_cast<float>(cm.x0) + cm.c.x, static_cast<float>(cm.y0) + cm.c.y};
    // Away from the band along the tangent (clockwise is angle + 90); the end edge is radial.
    Vec2 away = Dir(end == 0 ? deg - 90.0f : deg + 90.0f);
    std::vector<Vertex> cv;
    AddCap(cv, capCentre, away, Dir(deg), hw + 1.0f, cm.c, cm.size, color);
    MaskTriangles(*cap, cv);
  }
}

// Made of a band and two half-disc ends, all read from one disc mask as wide as the line. The ends
// reach half the thickness beyond `a` and `b`.
void Canvas::DrawLine(Vec2 a, Vec2 b, float thickness, Rgba color) {
  thickness = Quant(thickness, 0.125f);
  if (!(thickness > 0) || !std::isfinite(a.x + a.y + b.x + b.y) || thickness > 8192) return;
  float hr = thickness * 0.5f;
  Vec2 d = b - a;
  float len = d.Length();
  // The disc of the line's width in its colour (the alpha applied as drawn): the band reads
  // it across its diameter, the ends are half discs.
  const Rgba opaque = WithAlpha(color, 255);
  const Rgba white{255, 255, 255, color.a};
  MaskPlace m = Place(a, (hr + 1.0f) * 1.42f);  // room for the ends' corners
  Tex* disc = Mask("circle:" + Col(opaque) + ":" + Num(hr) + ":" + PlaceKey(m), m.size, m.size, opaque,
                   [&] { return Shapes().Disc(m.c, hr, m.size, m.size); });
  // The start moves to the mask's snapped centre, and the end is found from it by adding `d`, so
  // length and direction are unchanged.
  Vec2 ca{static_cast<float>(m.x0) + m.c.x, static_cast<float>(m.y0) + m.c.y};
  std::vector<Vertex> v;
  float reach = hr + 1.0f;  // the mask's edge
  // A length near 0 gives no direction to divide by; the line becomes a round dot.
  if (len < 1e-3f) {
    AddFan(v, ca, reach, 0, 360.0f, m.c, m.size, white);
    MaskTriangles(*disc, v);
    return;
  }
  Vec2 dir = d * (1.0f / len), n{-dir.y, dir.x};
  Vec2 cb = ca + d;
  bool flatX = std::fabs(d.y) < 1e-4f, flatY = std::fabs(d.x) < 1e-4f;
  if ((flatX || flatY) && disc->tex) {
    // Level or upright: the band is the disc's middle column (or row) stretched, one copy.
    uint8_t alpha = Alpha(color.a);
    if (alpha == 0) return;
    SDL_SetTextureColorMod(disc->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(disc->tex, alpha);
    // Takes the column or row through the disc's centre, where the mask shows the line's full
    // thickness with both soft edges.
    int mid = static_cast<int>(std::floor(flatX ? m.c.x : m.c.y));
    int from = Round(flatX ? std::min(ca.x, cb.x) : std::min(ca.y, cb.y));
    int to = Round(flatX ? std::max(ca.x, cb.x) : std::max(ca.y, cb.y));
    // A very short line may round to no pixels between its ends; the two caps below still draw it.
    if (to > from) {
      SDL_Rect src = flatX ? SDL_Rect{mid, 0, 1, m.size} : SDL_Rect{0, mid, m.size, 1};
      SDL_Rect dst = flatX ? SDL_Rect{from, m.y0, to - from, m.size} : SDL_Rect{m.x0, from, m.size, to - from};
      SDL_RenderCopy(_renderer, disc->tex, &src, &dst);
    }
  } else {
    float inv = 1.0f / static_cast<float>(m.size);
    // Both ends of the band use the same mask points, so the cross-section through the disc's
    // centre stays the same along the whole line.
    auto uvAcross = [&](float k) { return Vec2{(m.c.x + n.x * k) * inv, (m.c.y + n.y * k) * inv}; };
    Vertex a0{ca + n * reach, white, uvAcross(reach)}, a1{ca - n * reach, white, uvAcross(-reach)};
    Vertex b0{cb + n * reach, white, uvAcross(reach)}, b1{cb - n * reach, white, uvAcross(-reach)};
    v.insert(v.end(), {a0, b0, b1, a0, b1, a1});
  }
  // After the one-copy path `v` is still empty, so only the caps are drawn here; otherwise band
  // and caps go out in one call.
  AddCap(v, ca, dir * -1.0f, n, reach, m.c, m.size, white);
  AddCap(v, cb, dir, n, reach, m.c, m.size, white);
  MaskTriangles(*disc, v);
}

// Takes a simple polygon in either winding. It uses no mask, so its edges get no coverage
// smoothing. Each point becomes one vertex, shared by the triangles through their indices.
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
  // Blending may be switched off only if every vertex is opaque after the canvas opacity; one
  // see-through vertex needs it for the whole call.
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

// Vertex colours tint the sprite. The texture coordinates refer to the picture at its baked size,
// which is kept under a key of its own beside the fitted sizes.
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
  const content::assets::SpriteEntry* entry = content::assets::FindSprite(n);
  std::string key = "sprite:" + n + ":" + std::to_string(w) + "x" + std::to_string(h) + ":" + Num(cornerScale);
  // Asked before Texture() adds the entry, so an unknown name is logged when its entry is made and
  // not on every frame.
  bool fresh = _textures.Find(key) == nullptr;
  Tex* t = Texture(key, [&] { return Assets::Get().SpriteSized(n, w, h, cornerScale); });
  if (fresh && !t->tex && !entry) engine::Log::Write("Canvas: unknown sprite " + n);
  Copy(*t, static_cast<float>(x0), static_cast<float>(y0), tint);
}

void Canvas::DrawSpriteRotated(std::string_view name, RectF dst, float angleDeg, Vec2 pivot, Rgba tint) {
  int w = Round(dst.w), h = Round(dst.h);
  if (w <= 0 || h <= 0) return;
  std::string n(name);
  // Has the form DrawSprite uses for a corner scale of 1, so both draw from the same texture at
  // equal sizes.
  Tex* t = Texture("sprite:" + n + ":" + std::to_string(w) + "x" + std::to_string(h) + ":" + Num(1.0f),
                   [&] { return Assets::Get().SpriteSized(n, w, h, 1.0f); });
  if (!t->tex) return;
  uint8_t a = Alpha(tint.a);
  if (a == 0) return;
  SDL_SetTextureColorMod(t->tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t->tex, a);
  SDL_FRect d{static_cast<float>(Round(dst.x)), static_cast<float>(Round(dst.y)), static_cast<float>(w), static_cast<float>(h)};
  // The pivot is a fraction of the size: (0.5, 1) on a 40 x 20 sprite turns it about (20, 20), the
  // middle of its lower edge. SDL turns clockwise for positive angles.
  SDL_FPoint centre{pivot.x * static_cast<float>(w), pivot.y * static_cast<float>(h)};
  double angle = std::isfinite(angleDeg) ? static_cast<double>(std::fmod(angleDeg, 360.0f)) : 0.0;
  SDL_RenderCopyExF(_renderer, t->tex, nullptr, &d, angle, &centre, SDL_FLIP_NONE);
}

// The key alone identifies the picture: while it is cached, a changed `make` is not called and the
// old picture is drawn.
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
    // The offset is kept with the texture, because later draws find the picture in the cache and
    // do not call `make`, which would tell it.
    made.ox = Round(offset.x);
    made.oy = Round(offset.y);
    t = &_textures.Insert(k, made, static_cast<size_t>(made.w) * made.h * 4 + 64);
  }
  Copy(*t, topLeft.x, topLeft.y, tint);
}

namespace {
// Clamps the size as DrawLayer does, so ForgetLayer reaches the right entry even for a width of 0,
// which both treat as 1.
std::string LayerKey(const std::string& key, int w, int h) {
  return "layer:" + key + ":" + std::to_string(std::clamp(w, 1, 16384)) + "x" + std::to_string(std::clamp(h, 1, 16384));
}
}  // namespace

// The next DrawLayer with this key and size paints the layer anew; use it when what the layer
// shows has changed.
void Canvas::ForgetLayer(const std::string& key, int w, int h) { _textures.Erase(LayerKey(key, w, h)); }

// Paints into a texture of its own on the first call and afterwards just copies it. `paint` sees a
// canvas of the layer's size with its origin at the layer's top left corner.
void Canvas::DrawLayer(const std::string& key, int w, int h, Vec2 topLeft, const std::function<void(Canvas&)>& paint) {
  std::string k = LayerKey(key, w, h);
  w = std::clamp(w, 1, 16384);
  h = std::clamp(h, 1, 16384);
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
      // The outer clips are in the outer canvas's coordinates and would cut the layer in the wrong
      // places, so they are set aside while it is painted.
      clips.swap(_clips);
      SDL_SetRenderTarget(_renderer, layer.tex);
      _w = w;
      _h = h;
      ApplyClip();
      // Starts from opaque black: parts the painter leaves out show black, not what lies behind
      // the layer.
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
      SDL_RenderClear(_renderer);
      ++_layerDepth;
      paint(*this);
      --_layerDepth;
      SDL_SetRenderTarget(_renderer, previous);
      _w = ow;
      _h = oh;
      _clips.swap(clips);
      // Applied only after the target and the outer clips are back, so that the clip describes the
      // canvas now drawn on.
      ApplyClip();
      SDL_SetTextureBlendMode(layer.tex, SDL_BLENDMODE_NONE);
    }
    // Inserted after painting, since `paint` may add textures of its own; a pointer taken earlier
    // might no longer be good.
    t = &_textures.Insert(k, layer, static_cast<size_t>(w) * h * 4 + 64);
  }
  if (!t->tex) return;
  SDL_Rect dst{Round(topLeft.x), Round(topLeft.y), t->w, t->h};
  // A layer copied at full opacity replaces the pixels below; blending is needed only while it
  // fades.
  SDL_SetTextureBlendMode(t->tex, _alpha.back() < 1.0f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(t->tex, Alpha(255));
  SDL_RenderCopy(_renderer, t->tex, nullptr, &dst);
}

// ---------------------------------------------------------------------------------------
// Text

TTF_Font* Canvas::Font(FontFace face, int size, int outline) {
  int f = static_cast<int>(face);
  // The outline width is a setting of the font object, so the same face and size is opened once
  // for each outline in use.
  for (const FontEntry& e : _fonts) {
    if (e.face == f && e.size == size && e.outline == outline) return e.font;
  }
  std::span<const uint8_t> data = EmbeddedFont(face);
  // SDL reads from this memory without copying it, so the embedded data has to live as long as the
  // font. The 1 passed below makes SDL_ttf close `rw` with the font, or at once on failure.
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

// Renders the text once for each face, size, outline and colour. As opacity is not in the key, a
// fading text keeps one picture. Empty text and a missing font are cached as an entry without a
// texture.
Canvas::Tex* Canvas::Text(std::string_view text, FontFace face, int size, int outline, Rgba color) {
  color.a = 255;  // the opacity is applied when copied
  std::string key = std::to_string(static_cast<int>(face)) + ":" + std::to_string(size) + ":" + std::to_string(outline) + ":" +
                    Col(color) + ":";
  key.append(text);
  if (Tex* t = _texts.Find(key)) return t;
  Tex t;
  if (TTF_Font* font = Font(face, size, outline); font && !text.empty()) {
    // SDL_ttf wants a string ending in a zero byte, which a string_view does not promise.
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

// Joins rim and fill in one texture. The key's leading `o:` keeps these entries apart from
// Text()'s, whose keys start with a number.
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
      // The outlined picture is wider by `outline` on each side, so the fill goes in by that much
      // to sit in the middle of its rim.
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
  // Packs size and face into one number: size 20 with face 1 gives 41. It is unique only while the
  // face values are 0 and 1; a value of 2 would meet face 0 of the next size.
  int k = size * 2 + static_cast<int>(face);
  for (auto& [key, h] : _capHeights) {
    if (key == k) return h;
  }
  // An estimate for when there is no font or no metrics; otherwise the top of the letter H above
  // the baseline replaces it.
  float h = static_cast<float>(size) * 0.73f;
  if (TTF_Font* f = Font(face, size, 0)) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0) h = static_cast<float>(maxy);
  }
  _capHeights.emplace_back(k, h);
  return h;
}

// Rounds the size just as DrawText does, so measured and drawn widths agree. The outline is not
// included; empty text has no width but still the height of a line.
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
  // Copied out of the cache, since the lookups that follow may move or drop the entry. After the
  // check only its width and height are used.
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
      // Centres the capital letters and not the whole line height. With an ascent of 30 and
      // capitals 22 high, the top goes to y - 19, the baseline to y + 11 and the capitals' tops to
      // y - 11.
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
  // Each picture already has its colour, so it is copied in white with just the opacity of its
  // style.
  auto alphaOnly = [](Rgba c) { return Rgba{255, 255, 255, c.a}; };
  if (st.shadowColor.a > 0) {
    Tex shadow = *Text(text, st.face, px, ol, st.shadowColor);
    // The shadow is made with the same outline as the text, which enlarges the picture by `ol` on
    // each side; moving it back by `ol` lines it up again.
    Copy(shadow, ix - ol + st.shadowOffset.x, iy - ol + st.shadowOffset.y, alphaOnly(st.shadowColor));
  }
  // A combined picture has one opacity for both parts, so it serves only when neither colour is
  // see-through. The canvas opacity still applies to the whole.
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
  // The box returned includes the outline but not the shadow: text 100 wide with an outline of 3
  // reports 106.
  return {ix - ol, iy - ol, w + 2.0f * ol, h + 2.0f * ol};
}

// ---------------------------------------------------------------------------------------
// Readback

void Canvas::Flush() { SDL_RenderFlush(_renderer); }

// Points off the canvas read as transparent black. Flushing first matters because SDL queues draw
// calls, and the surface would otherwise show an older state.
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
  // Takes the channels out of ARGB order: 0xFF102030 gives red 0x10, green 0x20, blue 0x30 and
  // alpha 0xFF.
  return Rgba{static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px),
              static_cast<uint8_t>(px >> 24)};
}

// Rows come from top to bottom without padding, so pixel (x, y) is at y * width + x. The last step
// is the reverse of the shift in MakeTexture.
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

// An offscreen canvas writes its surface directly; one on a lent renderer has no surface, so its
// pixels are first read into a temporary one, which is freed whether or not the write succeeds.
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
