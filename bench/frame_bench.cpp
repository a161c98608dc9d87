// Offscreen frames per second of the real game scene in a full fight: 15 player units
// against 15 enemies, drawn by the scene renderer at the window's default 540x960 and at
// the reference 1080x1920. "Draw" times the drawing of one frame; "StepAndDraw" also steps
// the game by one frame (1/60 s) before drawing it, as the window does, so units walk into
// sizes and poses. The units' frames are loaded and scaled ahead first, as the window does
// while the player is in the lobby. The armies hold 20 different unit looks (kind, level, side), the
// worst case for the art's memory; "FewLooks" has the 8 of a more usual pair of armies.
// "SkillOffer" is a frame of the same fight at 1080x1920 with a level-up's skill offer shown
// over it (the game paused under the panel), stepped and drawn. BM_FightFramesOver16msAt1080
// plays 900 frames of the fight at 1080x1920, offers taken as they come, and counts the
// frames that took longer than a 60 Hz frame (16.7 ms), the worst, and the offers shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/FightFixture.h"

namespace {

using bench::FightFixture;

void RunFight(benchmark::State& state, int w, int h, bool step, int levels = 5) {
  FightFixture fight(w, h, levels);
  if (!fight.ready) {
    state.SkipWithError("no 15-against-15 fight");
    return;
  }
  for (auto _ : state) {
    if (step) {
      fight.Step();
    } else {
      benchmark::DoNotOptimize(fight.Render());
    }
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["units"] = fight.units();
}

void BM_StepAndDrawSkillOfferAt1080(benchmark::State& state) {
  FightFixture fight(1080, 1920, 5);
  if (!fight.ready) return state.SkipWithError("no 15-against-15 fight");
  if (!fight.ShowSkillOffer()) return state.SkipWithError("the skill offer did not show");
  // The picture kept under the offer (painted again only where scenery moved) is the one a
  // fresh renderer draws.
  for (int i = 0; i < 30; ++i) fight.Step(false);
  app::OffscreenRenderer fresh(1080, 1920);
  app::Canvas* kept = fight.Render();
  app::Canvas* drawn = fresh.Render(fight.world());
  if (!kept || !drawn || kept->ReadPixels() != drawn->ReadPixels())
    return state.SkipWithError("the frame under the offer differs from a fresh one");
  for (auto _ : state) {
    fight.Step(false);
    if (!fight.OfferShown() || engine::Time::timeScale() != 0) {
      state.SkipWithError("the skill offer closed, or the game under it runs");
      break;
    }
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FightFramesOver16msAt1080(benchmark::State& state) {
  FightFixture fight(1080, 1920, 5);
  if (!fight.ready) return state.SkipWithError("no 15-against-15 fight");
  using Clock = std::chrono::steady_clock;
  int over = 0, offers = 0, fightFrames = 0;
  double worst = 0;
  for (auto _ : state) {
    bool shown = false;
    for (int i = 0; i < 900; ++i) {
      Clock::time_point t0 = Clock::now();
      fight.Step();
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      bool now = fight.OfferShown();
      offers += now && !shown;
      shown = now;
      if (!fight.Fighting()) continue;
      ++fightFrames;
      over += ms > 1000.0 / 60.0;
      worst = std::max(worst, ms);
    }
  }
  if (fightFrames == 0) return state.SkipWithError("no frame of the 900 was a fight frame");
  state.counters["frames_over_16_7ms"] = over;
  state.counters["worst_ms"] = worst;
  state.counters["offers"] = offers;
  state.counters["fight_frames"] = fightFrames;
}

void BM_Draw15v15At540(benchmark::State& state) { RunFight(state, 540, 960, false); }
void BM_Draw15v15At1080(benchmark::State& state) { RunFight(state, 1080, 1920, false); }
void BM_StepAndDraw15v15At540(benchmark::State& state) { RunFight(state, 540, 960, true); }
void BM_StepAndDraw15v15At1080(benchmark::State& state) { RunFight(state, 1080, 1920, true); }
void BM_StepAndDraw15v15At1080FewLooks(benchmark::State& state) { RunFight(state, 1080, 1920, true, 2); }

}  // namespace

BENCHMARK(BM_Draw15v15At540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw15v15At1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepAndDraw15v15At540)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepAndDraw15v15At1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepAndDraw15v15At1080FewLooks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepAndDrawSkillOfferAt1080)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FightFramesOver16msAt1080)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
