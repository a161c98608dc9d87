// Autoplay speed: whole runs of the real game, one per iteration, on one core. The
// counters give levels won and simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/sim/Autoplay.h"

namespace {

std::string FreshDir() {
  std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/mf-sim-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) return "";
  return pattern;
}

void BM_AutoplayRun(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  double won = 0, simulated = 0;
  for (auto _ : state) {
    std::string dir = FreshDir();
    app::sim::RunConfig c;
    c.policy = "greedy";
    c.levels = levels;
    c.dataDir = dir + "/data";
    app::sim::RunResult r = app::sim::PlayRun(c);
    won += r.levelsWon;
    simulated += r.gameSeconds;
    std::filesystem::remove_all(dir);
    if (r.end == app::sim::RunResult::End::Broken) state.SkipWithError(r.message.c_str());
  }
  state.counters["levels/s"] = benchmark::Counter(won, benchmark::Counter::kIsRate);
  state.counters["sim_s/s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayRun)->Arg(10)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
