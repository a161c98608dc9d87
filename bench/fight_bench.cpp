// The game scene during a full fight: fifteen level-10 units on each side.
//   BM_FightFrame: one whole frame of the scene (units, navigation, animation, effects,
//                  HUD bars, drops), microseconds per frame.
//   BM_FightLoopPass: one pass of the fight loop (counting and target picking).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/scenes/GameScene.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/core/GameController.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/merge/MergeGrid.h"
#include "game/units/Entity.h"
#include "content/balance/Balance.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene on a scratch data directory whose first level holds fifteen level-10 enemies
// (Fighters in front, Archers behind) against a full board of level-10 units.
class FullFight {
 public:
  FullFight() {
    _dir = std::filesystem::temp_directory_path() / ("mf_fight_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    engine::Files::SetPersistentDataPath(_dir.string());
    engine::PlayerPrefs::Open(_dir.string());
    _sink = engine::Log::AddSink([](std::string_view) {});
  }
  ~FullFight() {
    world.reset();
    engine::Log::RemoveSink(_sink);
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(_dir);
  }

  void Start() {
    world.reset();
    engine::Random::InitState(1);
    std::string army;
    for (int slot = 0; slot < 15; ++slot)
      army += (slot ? ":" : "") + std::string(slot < 10 ? "FighterLVL10_" : "ArcherLVL10_") + std::to_string(slot);
    engine::PlayerPrefs::SetString("0_0_0", army);
    world = std::make_unique<engine::World>();
    content::AddBalanceHolder(*world);
    world->Step(kFrame);
    world->RegisterScene("GameScene", content::BuildGameScene);
    world->LoadScene("GameScene");
    world->Step(kFrame);
    world->Step(kFrame);
    game::MergeGrid* grid = game::MergeGrid::Instante();
    grid->ClearGrid();
    for (int i = 0; i < 15; ++i)
      grid->AddEntity(i < 10 ? game::EntityType::Fighter : game::EntityType::Archer, 10, false, i, false);
    game::GameController::Instante()->StartFight();
    for (int i = 0; i < 60; ++i) world->Step(kFrame);  // armies have met
  }
  bool fighting() const { return game::GameController::Instante()->gameState == game::GameState::Fight; }

  std::unique_ptr<engine::World> world;

 private:
  std::filesystem::path _dir;
  int _sink = 0;
};

void BM_FightFrame(benchmark::State& state) {
  FullFight fight;
  fight.Start();
  for (auto _ : state) {
    if (!fight.fighting()) {
      state.PauseTiming();
      fight.Start();
      state.ResumeTiming();
    }
    fight.world->Step(kFrame);
  }
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);

void BM_FightLoopPass(benchmark::State& state) {
  FullFight fight;
  fight.Start();
  game::GameController* gc = game::GameController::Instante();
  for (auto _ : state) {
    // Fresh targets each time: the pass searches the nearest opponent for every unit.
    for (game::Entity* e : gc->playerArmy) e->targetEnemy = nullptr;
    for (game::Entity* e : gc->enemyArmy) e->targetEnemy = nullptr;
    gc->FightPass();
    benchmark::DoNotOptimize(gc->playerLifeCount);
  }
}
BENCHMARK(BM_FightLoopPass)->Unit(benchmark::kMicrosecond);

}  // namespace
