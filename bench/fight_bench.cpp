// The game scene during a fight of level-10 units.
//   BM_FightFrame: one whole frame of the scene with fifteen units on each side (units,
//                  navigation, animation, effects, HUD bars, drops), microseconds per frame.
//                  Every frame timed is a fight frame: running (not paused), with living
//                  units on both sides. A fight that is over is started again, and a
//                  level-up's skill offer is answered (first card, then "no thanks"), both
//                  off the clock; a scene that stays paused or empty is an error.
//   BM_FightFrame1v1: the same with one unit on each side.
//   BM_FightFrameUnits/N: the same with N units on each side (1, 5, 10, 15), so the cost per
//                  pair of units shows.
//   BM_FightLoopPass: one pass of the fight loop (counting and target picking).
//   BM_LevelCycle: whole level cycles played headless (lobby, fight, result, next room),
//                  reporting simulated seconds per wall second as `sim_s_per_wall_s`; the
//                  data directory on the disk (/disk, every save synced) or in memory
//                  (/memory: /dev/shm, the simulation alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "content/scenes/GameScene.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "game/core/GameController.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/merge/MergeGrid.h"
#include "game/units/Entity.h"
#include "content/balance/Balance.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scene on a scratch data directory whose first level holds `units` level-10 enemies
// (Fighters in front, Archers behind) against as many level-10 units on the board.
class FullFight {
 public:
  explicit FullFight(int units = 15) : _units(units) {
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
    for (int slot = 0; slot < _units; ++slot)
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
    for (int i = 0; i < _units; ++i)
      grid->AddEntity(i < 10 ? game::EntityType::Fighter : game::EntityType::Archer, 10, false, i, false);
    game::GameController::Instante()->StartFight();
    for (int i = 0; i < 60; ++i) world->Step(kFrame);  // armies have met
  }
  bool fighting() const { return game::GameController::Instante()->gameState == game::GameState::Fight; }

  // A frame of a fight can be timed now: the fight is on and running, no skill offer is
  // open and both sides have living units.
  bool Running() const {
    const game::GameController* gc = game::GameController::Instante();
    return gc && gc->gameState == game::GameState::Fight && engine::Time::timeScale() > 0 && !OfferOpen() &&
           Alive(gc->playerArmy) > 0 && Alive(gc->enemyArmy) > 0;
  }
  // Brings the scene back to a running fight (the offer answered, an ended fight started
  // again), stepping frames; false with `why` when it does not come within a minute.
  bool Settle(std::string& why) {
    for (int i = 0; i < 3600; ++i) {
      if (Running()) return true;
      const game::GameController* gc = game::GameController::Instante();
      if (OfferOpen()) {
        AnswerOffer();
      } else if (!gc || gc->gameState != game::GameState::Fight || Alive(gc->playerArmy) == 0 || Alive(gc->enemyArmy) == 0) {
        Start();
        ++restarts;
        if (!Running()) {
          why = engine::Time::timeScale() > 0 ? "a fight started again has a side with no living unit"
                                              : "a fight started again is paused";
          return false;
        }
        continue;
      }
      world->Step(kFrame);
    }
    why = engine::Time::timeScale() > 0 ? "the fight did not come back to a running fight in a minute"
                                        : "the scene stays paused (time scale 0) with no skill offer to answer";
    return false;
  }
  // Living units on both sides, summed over the frames timed.
  void CountAlive() {
    const game::GameController* gc = game::GameController::Instante();
    alive += Alive(gc->playerArmy) + Alive(gc->enemyArmy);
  }

  std::unique_ptr<engine::World> world;
  int64_t restarts = 0;
  int64_t alive = 0;

 private:
  static int Alive(const std::vector<game::Entity*>& army) {
    int n = 0;
    for (const game::Entity* e : army) n += e && !e->isDeath;
    return n;
  }
  // The panel is looked up once per scene: the check costs next to nothing beside a frame.
  bool OfferOpen() const {
    if (!_offer.Get())
      if (engine::GameObject* go = world->FindIncludingInactive("SkillOfferPanel")) _offer = go->weak();
    engine::GameObject* panel = _offer.Get();
    return panel && panel->activeInHierarchy();
  }
  // A reward offer is turned down; a level-up's takes its first card.
  void AnswerOffer() {
    for (const char* name : {"SkillNoThanksButton", "SkillCard0"})
      if (engine::Component* c = engine::UI::FindControl(*world, name); c && engine::UI::IsInteractable(c)) {
        engine::UI::Press(c);
        return;
      }
  }

  int _units;
  mutable engine::Weak<engine::GameObject> _offer;
  std::filesystem::path _dir;
  int _sink = 0;
};

void RunFightFrames(benchmark::State& state, int units) {
  FullFight fight(units);
  fight.Start();
  std::string why;
  if (!fight.Settle(why)) return state.SkipWithError(why.c_str());
  for (auto _ : state) {
    if (!fight.Running()) {
      state.PauseTiming();
      bool settled = fight.Settle(why);
      state.ResumeTiming();
      if (!settled) {
        state.SkipWithError(why.c_str());
        break;
      }
    }
    fight.world->Step(kFrame);
    fight.CountAlive();
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["fights_restarted"] = static_cast<double>(fight.restarts);
  state.counters["units_alive"] = static_cast<double>(fight.alive) / frames;
}

void BM_FightFrame(benchmark::State& state) { RunFightFrames(state, 15); }
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond);

void BM_FightFrame1v1(benchmark::State& state) { RunFightFrames(state, 1); }
BENCHMARK(BM_FightFrame1v1)->Unit(benchmark::kMicrosecond);

void BM_FightFrameUnits(benchmark::State& state) { RunFightFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_FightFrameUnits)->Arg(1)->Arg(5)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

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

// The whole app as the headless runner drives it, past the tutorial, with a full board of
// level-10 units that wins every room. One iteration is one level cycle: start the fight,
// play it to the result, take the next room and step until the lobby is back.
class LevelCycles {
 public:
  explicit LevelCycles(bool inMemory) {
    std::filesystem::path root = inMemory && std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                       : std::filesystem::temp_directory_path();
    _dir = root / ("mf_cycle_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    engine::PlayerPrefs::Open(_dir.string());
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    _sink = engine::Log::AddSink([](std::string_view) {});
    _host = std::make_unique<app::GameHost>(app::GameHost::Config{_dir.string(), 1, false, true, /*standInAds=*/true});
    std::string error;
    if (!_host->Start(error)) return;
    if (!StepUntil([] { return game::MergeGrid::Instante() && InState(game::GameState::Lobby); })) return;
    for (int i = 0; i < 10; ++i) _host->StepFrame();
    game::MergeGrid* grid = game::MergeGrid::Instante();
    grid->ClearGrid();
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i)
      grid->AddEntity(i < 10 ? game::EntityType::Fighter : game::EntityType::Archer, 10, false, i, false);
    for (int i = 0; i < 10; ++i) _host->StepFrame();
    ready = true;
  }
  ~LevelCycles() {
    _host.reset();
    engine::Log::RemoveSink(_sink);
    std::filesystem::remove_all(_dir);
  }

  // One cycle; false when it did not come back to the lobby. On the result screen the
  // wheel's coins are turned down, as are bonus-unit offers and card pop-ups.
  bool Cycle() {
    return StepUntil([this] { return Pressable("StartFightButton"); }) && Press("StartFightButton") &&
           StepUntil([] { return InState(game::GameState::Result); }) && StepUntil([this] {
             for (const char* name : {"NextButton", "NoThanksButton", "BonusNoThanksButton", "CardInfoButton"})
               if (Pressable(name)) return Press(name), false;
             return InState(game::GameState::Lobby);
           });
  }
  int64_t frames() const { return _frames; }

  bool ready = false;

 private:
  static bool InState(game::GameState s) {
    game::GameController* gc = game::GameController::Instante();
    return gc && gc->gameState == s;
  }
  // Controls and panels are looked up once per scene (the harness should cost next to
  // nothing beside the game).
  engine::Component* Pressable(const char* name) {
    engine::Weak<engine::Component>& handle = _controls[name];
    if (!handle)
      if (engine::Component* c = engine::UI::FindControl(_host->world(), name)) handle = c->WeakSelf<engine::Component>();
    engine::Component* c = handle.Get();
    return c && engine::UI::IsInteractable(c) ? c : nullptr;
  }
  bool Press(const char* name) {
    engine::Component* c = Pressable(name);
    if (!c) return false;
    _host->RunInNextFrame([c] { engine::UI::Press(c); });
    Step();
    return true;
  }
  void Step() {
    // A level-up offers skills: take the first card, turn the rest down.
    if (!_offer)
      if (engine::GameObject* go = _host->world().FindIncludingInactive("SkillOfferPanel")) _offer = go->weak();
    if (engine::GameObject* offer = _offer.Get(); offer && offer->activeInHierarchy())
      for (const char* name : {"SkillCard0", "SkillNoThanksButton"})
        if (engine::Component* c = Pressable(name)) engine::UI::Press(c);
    _host->StepFrame();
    ++_frames;
  }
  template <class F>
  bool StepUntil(F done, int limit = 60 * 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return false;
  }

  std::filesystem::path _dir;
  std::unique_ptr<app::GameHost> _host;
  std::map<std::string, engine::Weak<engine::Component>> _controls;
  engine::Weak<engine::GameObject> _offer;
  int64_t _frames = 0;
  int _sink = 0;
};

void BM_LevelCycle(benchmark::State& state) {
  LevelCycles cycles(state.range(0) != 0);
  if (!cycles.ready) {
    state.SkipWithError("the lobby never came");
    return;
  }
  int64_t first = cycles.frames();
  for (auto _ : state) {
    if (!cycles.Cycle()) {
      state.SkipWithError("a level cycle did not come back to the lobby");
      return;
    }
  }
  double simulated = static_cast<double>(cycles.frames() - first) * app::GameHost::kFrameSeconds;
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["frames_per_cycle"] = static_cast<double>(cycles.frames() - first) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_LevelCycle)->ArgName("memory")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
