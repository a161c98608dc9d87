#pragma once
// The drawing toolkit over an SDL_Renderer: an offscreen software surface (tests, headless
// screenshots, no video subsystem) or a window's renderer. Coordinates are canvas pixels
// with the origin at the top left. Every shape is anti-aliased with coverage read from the
// baked disc (app/render/ShapeMasks): circles and rings as cached textures of their size,
// boxes nine-sliced from a small cached corner piece and tinted as they are drawn, lines
// and arcs as textured triangles, so a frame is mostly texture copies; text uses the
// embedded fonts with a bounded cache of rendered strings. The software renderer
// has no timing or randomness, so the same commands give the same pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/EmbeddedFonts.h"
#include "app/render/LruCache.h"
#include "app/render/ShapeMasks.h"
#include "content/assets/Image.h"
#include "content/visuals/Palette.h"
#include "content/visuals/Rgba.h"
#include "engine/math/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace app {

using content::art::Hex;
using content::art::Rgba;
using engine::Vec2;

struct RectF {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Baseline, Bottom };

struct TextStyle {
  float size = 32;  // pixel size of the font
  FontFace face = FontFace::Bold;
  Rgba color = content::art::palette::kTextLight;
  Align align = Align::Left;
  VAlign valign = VAlign::Top;  // Middle centres the capital letters on y
  float outline = 0;            // outline width in pixels (0: none)
  Rgba outlineColor = content::art::palette::kInk;
  Vec2 shadowOffset{0, 0};
  Rgba shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
};

struct BoxStyle {
  Rgba fill = content::art::palette::kWhite;
  Rgba fillBottom{0, 0, 0, 0};  // alpha 0 with rgb 0: flat fill; otherwise a vertical gradient to it
  float radius = 0;
  float border = 0;  // inside the rectangle
  Rgba borderColor = content::art::palette::kInk;
  Vec2 shadowOffset{0, 0};
  float shadowBlur = 0;
  Rgba shadowColor{0, 0, 0, 0};  // alpha 0: no shadow
};

// A triangle-list vertex in canvas pixels; uv in [0, 1] over a sprite when textured.
struct Vertex {
  Vec2 pos;
  Rgba color = content::art::palette::kWhite;
  Vec2 uv;
};

class Canvas {
 public:
  // A w x h software canvas that needs no video subsystem; null (and one log line) on failure.
  static std::unique_ptr<Canvas> CreateOffscreen(int w, int h);
  // A canvas over a window's renderer (not owned) of the given output size.
  static std::unique_ptr<Canvas> ForRenderer(SDL_Renderer* renderer, int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return _w; }
  int Height() const { return _h; }
  SDL_Renderer* Renderer() const { return _renderer; }

  // A point in bottom-left screen coordinates of a screenW x screenH screen, in canvas
  // pixels (0 or less: the canvas size).
  Vec2 FromScreen(Vec2 p, float screenW = 0, float screenH = 0) const;

  // Starts a frame: clears the picture, counts the frame, and frees the cached textures and
  // texts no frame has drawn for kFramesKept frames (the caches hold what is on show, within
  // their byte bounds, rather than everything seen since the start).
  void Clear(Rgba color);
  static constexpr uint64_t kFramesKept = 600;  // 10 s at 60 frames a second
  uint64_t frameNumber() const { return _frame; }
  // Multiplies the opacity of everything drawn until the matching Pop.
  void PushAlpha(float alpha);
  void PopAlpha();
  // Restricts drawing to the rectangle (intersected with the current clip) until PopClip.
  void PushClip(RectF r);
  void PopClip();

  // Shapes.
  void FillRect(RectF r, Rgba color);  // axis-aligned, crisp
  void DrawBox(RectF r, const BoxStyle& style);
  void FillRoundRect(RectF r, float radius, Rgba color);
  void StrokeRoundRect(RectF r, float radius, float width, Rgba color);
  void FillCircle(Vec2 c, float r, Rgba color);
  void StrokeCircle(Vec2 c, float r, float width, Rgba color);
  // Angles in degrees, 0 pointing up, growing clockwise.
  void FillPie(Vec2 c, float r, float startDeg, float sweepDeg, Rgba color);
  void StrokeArc(Vec2 c, float r, float width, float startDeg, float sweepDeg, Rgba color);
  void DrawLine(Vec2 a, Vec2 b, float thickness, Rgba color);
  // A simple polygon (convex or not) through SDL_RenderGeometry; not anti-aliased.
  void FillPolygon(std::span<const Vec2> points, Rgba color);
  // A triangle list through SDL_RenderGeometry (three vertices per triangle), coloured or
  // textured with a sprite at its native size.
  void DrawTriangles(std::span<const Vertex> vertices);
  void DrawTriangles(std::span<const Vertex> vertices, std::string_view sprite);

  // Text.
  Vec2 MeasureText(std::string_view text, float size, FontFace face = FontFace::Bold);
  // Draws the text anchored at (x, y) by the style's alignment; returns the box it covers.
  RectF DrawText(std::string_view text, float x, float y, const TextStyle& style);

  // Sprites from the baked art, drawn at exactly the rectangle's size (made at that size
  // once and cached); 9-slice sprites keep their corners at cornerScale.
  void DrawSprite(std::string_view name, RectF dst, Rgba tint = content::art::palette::kWhite, float cornerScale = 1.0f);
  // Rotated by angleDeg clockwise about pivot (in the rectangle, 0..1 of its size).
  void DrawSpriteRotated(std::string_view name, RectF dst, float angleDeg, Vec2 pivot = {0.5f, 0.5f},
                         Rgba tint = content::art::palette::kWhite);
  // Any image, cached under a key the caller makes unique for its content; drawn unscaled
  // at its top-left corner.
  void DrawImage(const std::string& key, const std::function<content::art::Image()>& make, Vec2 topLeft,
                 Rgba tint = content::art::palette::kWhite);
  // The same for an image that sits at an offset from topLeft, which `make` sets (kept with
  // the cached image).
  void DrawImage(const std::string& key, const std::function<content::art::Image(Vec2& offset)>& make, Vec2 topLeft,
                 Rgba tint = content::art::palette::kWhite);

  // Draws `paint` once into a cached w x h layer under the key and copies the layer at
  // topLeft every call (static backgrounds). The layer starts opaque black.
  void DrawLayer(const std::string& key, int w, int h, Vec2 topLeft, const std::function<void(Canvas&)>& paint);
  // Frees the layer DrawLayer keeps under the key at that size (nothing when there is none).
  void ForgetLayer(const std::string& key, int w, int h);

  // Readback (offscreen and window canvases).
  Rgba ReadPixel(int x, int y);
  std::vector<uint32_t> ReadPixels();  // 0xRRGGBBAA, row-major
  bool SavePng(const std::string& path);

  struct Stats {
    size_t textures, textureBytes, texts, textBytes, textureEvictions, textEvictions;
  };
  Stats CacheStats() const;

 private:
  uint64_t _frame = 0;
  int _layerDepth = 0;  // DrawLayer painting into a layer
  struct Tex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    int ox = 0, oy = 0;  // where the image's origin sits relative to the anchor pixel
  };

  Canvas(SDL_Renderer* renderer, SDL_Surface* surface, int w, int h, bool owned);

  Tex* Texture(const std::string& key, const std::function<content::art::Image()>& make);
  Tex MakeTexture(const content::art::Image& img);
  void Copy(const Tex& t, float x, float y, Rgba tint);
  // A w x h texture of the colour (opaque) with the coverage `coverage` makes as its alpha.
  Tex* Mask(const std::string& key, int w, int h, Rgba color, const std::function<std::vector<float>()>& coverage);
  const ShapeMasks& Shapes();
  // A rounded rectangle of float edges, nine-sliced from a cached white corner piece and
  // coloured as it is drawn: `top` at y = gradTop to `bottom` at y = gradBottom. With
  // ringWidth > 0 only the band of that width inside the edge is covered.
  void DrawRoundLayer(RectF r, float radius, float ringWidth, Rgba top, Rgba bottom, float gradTop, float gradBottom);
  // Textured triangles over a white mask, each vertex coloured.
  void MaskTriangles(const Tex& mask, const std::vector<Vertex>& vertices);
  void Flush();

  TTF_Font* Font(FontFace face, int size, int outline);
  Tex* Text(std::string_view text, FontFace face, int size, int outline, Rgba color);
  // The text over its outline in one texture.
  Tex* OutlinedText(std::string_view text, FontFace face, int size, int outline, Rgba color, Rgba outlineColor);
  float CapHeight(FontFace face, int size);
  void SetDrawColor(Rgba c);
  uint8_t Alpha(uint8_t a) const;
  void ApplyClip();

  SDL_Renderer* _renderer = nullptr;
  SDL_Surface* _surface = nullptr;
  int _w, _h;
  bool _ownsRenderer;
  std::vector<float> _alpha{1.0f};
  std::vector<RectF> _clips;
  LruCache<Tex> _textures;
  LruCache<Tex> _texts;
  struct FontEntry {
    int face, size, outline;
    TTF_Font* font;
  };
  std::vector<FontEntry> _fonts;
  std::vector<std::pair<int, float>> _capHeights;
  ShapeMasks _shapes;
  bool _shapesLoaded = false;
};

}  // namespace app
