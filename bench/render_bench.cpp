// The first frame of a 15-against-15 fight with all 20 unit looks, drawn by a fresh
// renderer with nothing loaded yet: the atlas pages are read and decoded inside the frame.
#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace

BENCHMARK(BM_FirstFrame1080)->Unit(benchmark::kMillisecond)->UseRealTime();
