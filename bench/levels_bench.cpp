// BM_LevelsWithSaving: 30 levels played in process with saving on (every kill, orb, merge
// and level change saves), in a data directory on the real disk, as the window plays them:
// the save writer works off the frame and nothing waits for it between frames. Reports the
// worst frame after boot as the counter worst_frame_ms (and the median and 99th percentile).
// The run stops after an hour of game time (216,000 frames) if 30 levels have not been played
// by then; the counter "levels" says how many were. BM_LevelsWithSavingOnTheFrame plays the same with every save written on the
// frame (the writer thread off), for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "content/gameplay/Gameplay.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/data/SaveWriter.h"
#include "game/merge/MergeGrid.h"

namespace {

constexpr int kLevels = 30;

bool Visible(engine::World& world, const std::string& name) {
  for (engine::GameObject* go : world.AllObjects())
    if (go->name == name && go->activeInHierarchy() && go->GetComponent<engine::RectTransform>()) return true;
  return false;
}

bool PressIfThere(app::GameHost& host, const std::string& name) {
  engine::Component* c = engine::UI::FindControl(host.world(), name);
  if (!c || !engine::UI::IsInteractable(c)) return false;
  engine::Weak<engine::Component> weak(c, c->lifeToken());
  host.RunInNextFrame([weak] {
    if (engine::Component* t = weak.Get()) engine::UI::Press(t);
  });
  return true;
}

void PlayLevels(benchmark::State& state, bool threaded) {
  // The real disk, not a memory file system: next to the system's temporary files.
  std::string pattern = "/var/tmp/mf-levels-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a data directory");
    return;
  }
  const std::string dir = pattern;
  int sink = engine::Log::AddSink([](std::string_view) {});
  game::SaveWriter::SetThreaded(threaded);
  std::vector<double> frameMs;
  int levels = 0;
  for (auto _ : state) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    engine::PlayerPrefs::Open(dir);
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    app::GameHost host({dir, 1, false, false, /*standInAds=*/true});
    std::string error;
    if (!host.Start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    engine::World& world = host.world();
    // Boot, not timed: through the loading screen into the lobby, with a strong board.
    auto boot = [&] { host.StepFrame(); };
    for (int i = 0; i < 60 * 60 && content::CurrentGameState(world) != "Lobby"; ++i) boot();
    for (int i = 0; i < 10; ++i) boot();
    if (game::MergeGrid* grid = game::MergeGrid::Instante())
      for (int slot = 0; slot < game::MergeGrid::kSlotCount; ++slot)
        if (!grid->EntityAt(slot))
          grid->AddEntity(slot % 3 ? game::EntityType::Fighter : game::EntityType::Archer, 10, false, slot, false);
    levels = 0;
    int cooldown = 0;
    std::string lastState = "Lobby";
    for (int64_t frame = 0; levels < kLevels && frame < 60LL * 60 * 60; ++frame) {
      auto t0 = std::chrono::steady_clock::now();
      host.StepFrame();
      auto t1 = std::chrono::steady_clock::now();
      frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      if (cooldown > 0) {
        --cooldown;
        continue;
      }
      const std::string s = content::CurrentGameState(world);
      // A level is played once its result has been taken and the lobby is back.
      if (s == "Lobby" && lastState == "Result") ++levels;
      lastState = s;
      bool pressed = false;
      if (Visible(world, "SkillOfferPanel"))
        pressed = PressIfThere(host, "SkillCard0") || PressIfThere(host, "SkillNoThanksButton");
      else if (s == "Lobby") pressed = PressIfThere(host, "StartFightButton");
      else if (s == "Result") {
        pressed = PressIfThere(host, "NextButton") || PressIfThere(host, "ReplayButton") || PressIfThere(host, "NoThanksButton");
      }
      if (pressed) cooldown = 20;
    }
    host.Stop();
  }
  engine::Log::RemoveSink(sink);
  game::SaveWriter::SetThreaded(true);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (frameMs.empty()) return;
  std::vector<double> sorted = frameMs;
  std::sort(sorted.begin(), sorted.end());
  state.counters["worst_frame_ms"] = sorted.back();
  state.counters["p99_frame_ms"] = sorted[sorted.size() * 99 / 100];
  state.counters["median_frame_ms"] = sorted[sorted.size() / 2];
  state.counters["frames"] = static_cast<double>(sorted.size());
  state.counters["levels"] = levels;
}

void BM_LevelsWithSaving(benchmark::State& state) { PlayLevels(state, true); }
BENCHMARK(BM_LevelsWithSaving)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LevelsWithSavingOnTheFrame(benchmark::State& state) { PlayLevels(state, false); }
BENCHMARK(BM_LevelsWithSavingOnTheFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
