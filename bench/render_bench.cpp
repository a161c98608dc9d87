// Drawing speed of the offscreen renderer: the mock lobby with 30 animated units.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/render/Canvas.h"
#include "app/render/MockScreens.h"

namespace {

void RunLobby(benchmark::State& state, int w, int h, bool cachedFloor) {
  std::unique_ptr<app::Canvas> canvas = app::Canvas::CreateOffscreen(w, h);
  if (!canvas) {
    state.SkipWithError("no offscreen canvas");
    return;
  }
  app::MockLobbyOptions options;
  options.units = 30;
  options.cachedFloor = cachedFloor;
  // Warm the caches with two seconds of animation, as a running game would have.
  for (int i = 0; i < 120; ++i) {
    options.time = static_cast<float>(i) / 60.0f;
    app::DrawMockLobby(*canvas, options);
  }
  int frame = 0;
  for (auto _ : state) {
    options.time = static_cast<float>(frame++) / 60.0f;
    app::DrawMockLobby(*canvas, options);
    benchmark::DoNotOptimize(canvas->ReadPixel(w / 2, h / 2));
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MockLobby540(benchmark::State& state) { RunLobby(state, 540, 960, true); }
void BM_MockLobby1080(benchmark::State& state) { RunLobby(state, 1080, 1920, true); }
void BM_MockLobby540UncachedFloor(benchmark::State& state) { RunLobby(state, 540, 960, false); }

}  // namespace

BENCHMARK(BM_MockLobby540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MockLobby1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MockLobby540UncachedFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
