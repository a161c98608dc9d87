// The first frame of a 15-against-15 fight with all 20 unit looks, drawn by a fresh
// renderer with nothing loaded yet: the atlas pages are read and decoded inside the frame.
//
// BM_RendererFloor1080: the floor under any 1080x1920 frame, what SDL's software renderer
// alone costs for the least a fight frame draws: one full-screen opaque copy (the floor)
// and 60 unscaled 224-pixel sprites with alpha (the units), onto a 1080x1920 ARGB8888
// surface. The game's frame benchmarks are read as a ratio of it, in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/Assets.h"
#include "bench/FightFixture.h"

namespace {

void BM_FirstFrame1080(benchmark::State& state) {
  bench::FightFixture fight(1080, 1920, 5);
  if (!fight.ready) {
    state.SkipWithError("no 15-against-15 fight");
    return;
  }
  size_t decoded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app::Assets::Get().Unload();
    auto shots = std::make_unique<app::OffscreenRenderer>(1080, 1920);
    state.ResumeTiming();
    benchmark::DoNotOptimize(shots->Render(fight.world()));
    state.PauseTiming();
    decoded = app::Assets::Get().decodedBytes();
    shots.reset();
    state.ResumeTiming();
  }
  state.counters["decoded_mb"] = static_cast<double>(decoded) / (1 << 20);
}

void BM_RendererFloor1080(benchmark::State& state) {
  constexpr int kW = 1080, kH = 1920, kSprite = 224, kSprites = 60;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SDL_Texture* floor = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH)
                                : nullptr;
  SDL_Texture* sprite = renderer
                            ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite)
                            : nullptr;
  if (!floor || !sprite) {
    state.SkipWithError(SDL_GetError());
  } else {
    // An opaque floor with some pattern, and a figure: opaque inside, a soft edge, clear
    // around it, as unit art is.
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        pixels[static_cast<size_t>(y) * kW + x] = 0xFF000000u | (static_cast<uint32_t>(x * 7 + y) & 0xFFu) << 16 |
                                                  (static_cast<uint32_t>(y / 3) & 0xFFu) << 8 | 0x40u;
    SDL_UpdateTexture(floor, nullptr, pixels.data(), kW * 4);
    SDL_SetTextureBlendMode(floor, SDL_BLENDMODE_NONE);
    std::vector<uint32_t> figure(static_cast<size_t>(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
      for (int x = 0; x < kSprite; ++x) {
        float dx = (static_cast<float>(x) - kSprite / 2.0f) / (kSprite * 0.3f),
              dy = (static_cast<float>(y) - kSprite * 0.55f) / (kSprite * 0.42f);
        float d = dx * dx + dy * dy;
        uint32_t a = d < 0.8f ? 255u : d < 1.0f ? static_cast<uint32_t>((1.0f - d) / 0.2f * 255.0f) : 0u;
        figure[static_cast<size_t>(y) * kSprite + x] = a << 24 | 0x00A05030u;
      }
    SDL_UpdateTexture(sprite, nullptr, figure.data(), kSprite * 4);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
      SDL_RenderCopy(renderer, floor, nullptr, nullptr);
      for (int i = 0; i < kSprites; ++i) {
        // Two armies of 30 over the middle of the screen.
        SDL_Rect dst{40 + (i % 6) * 160, 300 + (i / 6) * 130, kSprite, kSprite};
        SDL_RenderCopy(renderer, sprite, nullptr, &dst);
      }
      SDL_RenderFlush(renderer);
      benchmark::DoNotOptimize(surface->pixels);
    }
  }
  if (sprite) SDL_DestroyTexture(sprite);
  if (floor) SDL_DestroyTexture(floor);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_RendererFloor1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFrame1080)->Unit(benchmark::kMillisecond)->UseRealTime();
