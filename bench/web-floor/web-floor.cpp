// The browser's floor: what any frame of the game costs at least in a page, drawn with the
// same renderer the browser version uses (SDL's OpenGL ES 2 renderer on WebGL), on a canvas
// of the page's device pixels: one full-screen opaque copy (the background) and 60 unscaled
// 224 px sprites with alpha (the unit frames' size), then a one-pixel read-back that waits
// for the frame's GPU work. bench/web-floor/web-floor.html shows it; the page times the frames and
// the read-back (MF_FLOOR.samples), as the measuring build of the game does.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The page's side (web-floor.html). EM_JS, not EM_ASM: its body is no C++ token.
EM_JS(void, mf_floor_sample, (double draw, double gpu, int w, int h), { MF_FLOOR.sample(draw, gpu, w, h); });
EM_JS(void, mf_floor_renderer, (const char* name), { MF_FLOOR.renderer = UTF8ToString(name); });

namespace {

constexpr int kSprites = 60;
constexpr int kSpriteSize = 224;

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_background = nullptr;
SDL_Texture* g_sprite = nullptr;
int g_frame = 0;

SDL_Texture* MakeTexture(int w, int h, bool alpha) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t r = static_cast<uint32_t>(x * 255 / w), g = static_cast<uint32_t>(y * 255 / h), b = 140, a = 255;
      if (alpha) {
        // A round figure with a soft edge: most texels are blended, as a unit's are.
        float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
        float d = std::sqrt(dx * dx + dy * dy);
        a = d >= 1 ? 0 : static_cast<uint32_t>(255 * std::fmin(1.0f, (1 - d) * 4));
      }
      px[static_cast<size_t>(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  SDL_Texture* t = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return t;
}

void Frame() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(g_renderer, &w, &h);
  double t0 = emscripten_get_now();
  SDL_RenderCopy(g_renderer, g_background, nullptr, nullptr);
  for (int i = 0; i < kSprites; ++i) {
    // Spread over the canvas, moving a little each frame.
    int x = static_cast<int>((i % 6) * (w - kSpriteSize) / 5.0) + (g_frame + i) % 7;
    int y = static_cast<int>((i / 6) * (h - kSpriteSize) / 9.0);
    SDL_Rect dst{x, y, kSpriteSize, kSpriteSize};
    SDL_RenderCopy(g_renderer, g_sprite, nullptr, &dst);
  }
  SDL_RenderPresent(g_renderer);
  double t1 = emscripten_get_now();
  unsigned char px[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  double t2 = emscripten_get_now();
  ++g_frame;
  mf_floor_sample(t1 - t0, t2 - t1, w, h);
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  // Naming the driver turns SDL's batching of draw calls off unless it is asked for: on
  // WebGL every call that reaches the GPU process costs, so it is.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // No depth, stencil or alpha in the page's framebuffer: nothing reads them, and an
  // opaque canvas needs no blending into the page.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  g_window = SDL_CreateWindow("floor", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  g_renderer = g_window ? SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!g_renderer) return 1;
  g_background = MakeTexture(1080, 1920, false);
  g_sprite = MakeTexture(kSpriteSize, kSpriteSize, true);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(g_renderer, &info);
  mf_floor_renderer(info.name);
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
