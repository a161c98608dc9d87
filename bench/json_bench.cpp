// The JSON of the scenario dumps: the state dump of a lobby with a full board (15 units on
// the board, 15 enemies), written by the project's writer and, for comparison, by
// nlohmann::json building the same document (when the build found it), and the reading of
// that line back by each. "Bytes" is the length of the line; "Same" is 1 when nlohmann's
// text equals ours byte for byte.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ads/StandInAdManager.h"
#include "app/headless/Dumps.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/serialization/json/Reader.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/merge/MergeGrid.h"
#include "game/merge/TutorialController.h"
#include "game/progression/PlayerLevelController.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"

#if MF_HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace {

class FullBoardLobby {
 public:
  FullBoardLobby() {
    std::error_code ec;
    _dir = std::filesystem::temp_directory_path() / "mf-json-bench";
    std::filesystem::remove_all(_dir, ec);
    std::filesystem::create_directories(_dir, ec);
    std::string army;
    for (int i = 0; i < 15; ++i) {
      if (!army.empty()) army += ':';
      army += std::string(i % 3 == 2 ? "Archer" : "Fighter") + "LVL" + std::to_string(6 + i % 5) + "_" + std::to_string(i);
    }
    engine::PlayerPrefs::Open(_dir.string());
    engine::PlayerPrefs::SetString("0_0_0", army);
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    engine::Screen::SetSize(1080, 1920);
    app::RegisterStandInAdManager();
    _host = std::make_unique<app::GameHost>(app::GameHost::Config{_dir.string(), 1, false});
    std::string error;
    if (!_host->Start(error)) return;
    app::ScenarioRunner runner(*_host, [](const std::string&) {});
    runner.Load("until state=Lobby 30\nframes 10\n", error);
    if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) return;
    game::MergeGrid* grid = game::MergeGrid::Instante();
    if (!grid) return;
    for (int slot = 0; slot < game::MergeGrid::kSlotCount; ++slot)
      if (!grid->EntityAt(slot))
        grid->AddEntity(slot % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 1 + slot % 10, false, slot, false);
    runner.Load("frames 30\n", error);
    ready = runner.RunToEnd() == app::ScenarioRunner::Status::Finished;
  }
  ~FullBoardLobby() {
    _host.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  engine::World& world() { return _host->world(); }
  bool ready = false;

 private:
  std::filesystem::path _dir;
  std::unique_ptr<app::GameHost> _host;
};

FullBoardLobby& Lobby() {
  static FullBoardLobby lobby;
  return lobby;
}

void BM_DumpStateFullBoard(benchmark::State& state) {
  FullBoardLobby& lobby = Lobby();
  if (!lobby.ready) return state.SkipWithError("no lobby");
  size_t bytes = 0;
  for (auto _ : state) {
    std::string line = app::DumpState(lobby.world());
    bytes = line.size();
    benchmark::DoNotOptimize(line);
  }
  state.counters["Bytes"] = static_cast<double>(bytes);
}

void BM_ReadStateFullBoard(benchmark::State& state) {
  FullBoardLobby& lobby = Lobby();
  if (!lobby.ready) return state.SkipWithError("no lobby");
  const std::string line = app::DumpState(lobby.world());
  for (auto _ : state) {
    engine::json::Value v;
    std::string error;
    benchmark::DoNotOptimize(engine::json::Parse(line, v, error));
  }
}

BENCHMARK(BM_DumpStateFullBoard);
BENCHMARK(BM_ReadStateFullBoard);

#if MF_HAVE_NLOHMANN_JSON
// nlohmann::json with members kept in the order written and numbers in the widths the game
// keeps them in: the closest it comes to our text.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double>;

Json Army(const std::vector<game::Entity*>& army) {
  Json out = Json::array();
  for (const game::Entity* e : army)
    out.push_back({{"type", game::ToString(e->entityType)},
                   {"level", e->entityLevel},
                   {"health", e->health},
                   {"currentHealth", e->currentHealth},
                   {"isDeath", e->isDeath}});
  return out;
}

template <class S>
Json Skills(const std::vector<S*>& list) {
  Json out = Json::array();
  for (const S* s : list) out.push_back({{"type", game::ToString(s->skillType())}, {"level", s->currentLevel()}});
  return out;
}

std::string NlohmannDumpState(engine::World& world) {
  const engine::TimeState& t = world.time();
  Json j;
  j["dump"] = "state";
  j["frame"] = t.frameCount;
  j["time"] = t.time;
  j["timeScale"] = t.timeScale;
  j["scene"] = world.activeSceneName();
  if (game::GameController* gc = game::GameController::Instante()) {
    j["gameState"] = game::ToString(gc->gameState);
    j["moneyCount"] = gc->moneyCount;
    j["moneyCountVisible"] = gc->moneyCountVisible;
    j["collectMoneyCount"] = gc->collectMoneyCount;
    j["playerArmy"] = Army(gc->playerArmy);
    j["enemyArmy"] = Army(gc->enemyArmy);
    if (game::PlayerLevelController* plc = gc->playerLevelController)
      j["player"] = {{"level", plc->currentLevel}, {"experience", plc->currentExperience}, {"flyingOrbs", plc->flyingOrbs}};
    if (game::SkillsController* sc = gc->skillsController)
      j["skills"] = {{"active", Skills(sc->currentActiveSkills)}, {"passive", Skills(sc->currentPassiveSkills)}};
  }
  if (game::LevelController* lc = game::LevelController::Instante())
    j["level"] = {{"chapter", lc->currentChapter}, {"level", lc->currentLevel}, {"global", lc->currentGlobalLevel}, {"loop", lc->levelLoop}};
  if (game::MergeGrid* grid = game::MergeGrid::Instante()) {
    Json board = Json::array();
    for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
      const game::Entity* e = grid->EntityAt(i);
      board.push_back(e ? Json{{"type", game::ToString(e->entityType)}, {"level", e->entityLevel}} : Json());
    }
    j["board"] = std::move(board);
  }
  if (game::TutorialController* tc = game::TutorialController::Instante()) j["tutorialStep"] = tc->GetCurrentStep();
  Json visible = Json::array();
  for (const std::string& name : app::VisibleUiNames(world)) visible.push_back(name);
  j["visible"] = std::move(visible);
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void BM_NlohmannDumpStateFullBoard(benchmark::State& state) {
  FullBoardLobby& lobby = Lobby();
  if (!lobby.ready) return state.SkipWithError("no lobby");
  size_t bytes = 0;
  for (auto _ : state) {
    std::string line = NlohmannDumpState(lobby.world());
    bytes = line.size();
    benchmark::DoNotOptimize(line);
  }
  state.counters["Bytes"] = static_cast<double>(bytes);
  state.counters["Same"] = NlohmannDumpState(lobby.world()) == app::DumpState(lobby.world()) ? 1 : 0;
}

void BM_NlohmannReadStateFullBoard(benchmark::State& state) {
  FullBoardLobby& lobby = Lobby();
  if (!lobby.ready) return state.SkipWithError("no lobby");
  const std::string line = app::DumpState(lobby.world());
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(line, nullptr, false));
}

BENCHMARK(BM_NlohmannDumpStateFullBoard);
BENCHMARK(BM_NlohmannReadStateFullBoard);
#endif

}  // namespace
