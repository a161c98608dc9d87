// The JSON of the scenario dumps: the state dump of a lobby with a full board (15 units on
// the board, 15 enemies). "DumpState" is the whole dump (gathering from the scene included);
// "WriteState" writes the same data gathered once, with the project's writer and, for
// comparison, with nlohmann::json (when the build found it); "ReadState" reads the line
// back with each. "SameAsDump" is 1 when a writer's text equals the real dump byte for byte.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/headless/Dumps.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/serialization/json/Reader.h"
#include "engine/serialization/json/Writer.h"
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

// Builds a running game whose merge board and first enemy army are filled, then times writing and
// reading the JSON text of its state. Each benchmark constructs its own lobby, checks `ready`, and
// prepares its input before the timed loop, so game start-up stays out of the figures. The write
// benchmarks copy the scene into a `StateSnapshot` and hand that to a writer function; the read
// benchmarks parse a line that `app::DumpState` made. The two writers and `app::DumpState` have to
// agree on fields and key order for the `SameAsDump` check to hold. Lobbies share one fixed
// scratch directory and the process-wide game singletons, so two must not be alive at once.
class FullBoardLobby {
 public:
  FullBoardLobby() {
    std::error_code ec;
    _dir = std::filesystem::temp_directory_path() / "mf-json-bench";
    // Clears whatever an earlier run left behind, so old saves cannot change the scene being
    // measured.
    std::filesystem::remove_all(_dir, ec);
    std::filesystem::create_directories(_dir, ec);
    std::string army;
    for (int i = 0; i < 15; ++i) {
      if (!army.empty()) army += ':';
      // Entries have the form kind, level, slot, joined by colons: i = 0 gives FighterLVL6_0, i =
      // 2 gives ArcherLVL8_2 and i = 14 gives ArcherLVL10_14.
      army += std::string(i % 3 == 2 ? "Archer" : "Fighter") + "LVL" + std::to_string(6 + i % 5) + "_" + std::to_string(i);
    }
    // The prefs are written and closed before the host is created on the same directory, so the
    // game finds them when it starts.
    engine::PlayerPrefs::Open(_dir.string());
    engine::PlayerPrefs::SetString("0_0_0", army);
    engine::PlayerPrefs::SetInt("first_tutorial", -1);
    engine::PlayerPrefs::Close();
    _host = std::make_unique<app::GameHost>(app::GameHost::Config{_dir.string(), 1, false, true, /*standInAds=*/true});
    engine::Screen::SetSize(1080, 1920);  // the game's screen
    std::string error;
    // Each early return from here on leaves `ready` false, which is how a benchmark learns that
    // the set-up failed.
    if (!_host->Start(error)) return;
    app::ScenarioRunner runner(*_host, [](const std::string&) {});
    runner.Load("until state=Lobby 30\nframes 10\n", error);
    if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) return;
    game::MergeGrid* grid = game::MergeGrid::Instante();
    if (!grid) return;
    // Only empty slots are filled, so units already on the board stay. Kinds alternate and levels
    // run from 1 to 10 and repeat: slot 3 gets a level 4 Archer, slot 10 a level 1 Fighter.
    for (int slot = 0; slot < game::MergeGrid::kSlotCount; ++slot)
      if (!grid->EntityAt(slot))
        grid->AddEntity(slot % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 1 + slot % 10, false, slot, false);
    // Steps the game on after the units are added, so the dump is taken from a scene that has run
    // with the full board. `ready` is set only if this second script finishes too.
    runner.Load("frames 30\n", error);
    ready = runner.RunToEnd() == app::ScenarioRunner::Status::Finished;
  }
  ~FullBoardLobby() {
    // The game goes first, while its data directory still exists. The removal below uses the
    // error_code overload, so a failed delete does not throw out of the destructor.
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

// One lobby per benchmark, gone when it ends: a game left running for the whole process
// would share the process's game state with the next benchmark's game (and outlive it).

void BM_DumpStateFullBoard(benchmark::State& state) {
  FullBoardLobby lobby;
  if (!lobby.ready) return state.SkipWithError("no lobby");
  size_t bytes = 0;
  for (auto _ : state) {
    // The string is built and freed inside the loop, so its allocation is part of the time.
    std::string line = app::DumpState(lobby.world());
    bytes = line.size();
    benchmark::DoNotOptimize(line);
  }
  state.counters["Bytes"] = static_cast<double>(bytes);
}

void BM_ReadStateFullBoard(benchmark::State& state) {
  FullBoardLobby lobby;
  if (!lobby.ready) return state.SkipWithError("no lobby");
  const std::string line = app::DumpState(lobby.world());
  for (auto _ : state) {
    // A new value for each pass makes every parse build its tree from nothing, and freeing that
    // tree is timed as well.
    engine::json::Value v;
    std::string error;
    benchmark::DoNotOptimize(engine::json::Parse(line, v, error));
  }
}

BENCHMARK(BM_DumpStateFullBoard);
BENCHMARK(BM_ReadStateFullBoard);

// The state dump's data gathered once, so the writers alone are compared.
struct StateSnapshot {
  struct Unit {
    std::string type;
    int level = 0, health = 0, currentHealth = 0;
    bool isDeath = false;
  };
  struct Skill {
    std::string type;
    int level = 0;
  };
  int64_t frame = 0;
  double time = 0;
  float timeScale = 1;
  std::string scene, gameState;
  int moneyCount = 0, moneyCountVisible = 0, collectMoneyCount = 0;
  std::vector<Unit> playerArmy, enemyArmy;
  int playerLevel = 0, experience = 0, flyingOrbs = 0;
  std::vector<Skill> active, passive;
  int chapter = 0, level = 0, global = 0, loop = 0;
  // One entry per grid slot, in slot order; an empty slot is nullopt and is written as null, so an
  // entry's index remains its slot number.
  std::vector<std::optional<Skill>> board;  // type and level
  int tutorialStep = 0;
  std::vector<std::string> visible;
};

// Needs a lobby that is `ready`: the singletons and the army entries are dereferenced without a
// null check. Names are copied into strings the snapshot owns, so the writers never touch the
// scene.
StateSnapshot Snapshot(engine::World& world) {
  StateSnapshot s;
  const engine::TimeState& t = world.time();
  s.frame = t.frameCount;
  s.time = t.time;
  s.timeScale = t.timeScale;
  s.scene = world.activeSceneName();
  auto army = [](const std::vector<game::Entity*>& from) {
    std::vector<StateSnapshot::Unit> out;
    for (const game::Entity* e : from)
      out.push_back({std::string(game::ToString(e->entityType)), e->entityLevel, e->health, e->currentHealth, e->isDeath});
    return out;
  };
  // Generic because it serves both the active and the passive list; it needs only pointers to
  // something with `skillType()` and `currentLevel()`.
  auto skills = [](const auto& from) {
    std::vector<StateSnapshot::Skill> out;
    for (const auto* k : from) out.push_back({std::string(game::ToString(k->skillType())), k->currentLevel()});
    return out;
  };
  game::GameController* gc = game::GameController::Instante();
  s.gameState = game::ToString(gc->gameState);
  s.moneyCount = gc->moneyCount;
  s.moneyCountVisible = gc->moneyCountVisible;
  s.collectMoneyCount = gc->collectMoneyCount;
  s.playerArmy = army(gc->playerArmy);
  s.enemyArmy = army(gc->enemyArmy);
  s.playerLevel = gc->playerLevelController->currentLevel;
  s.experience = gc->playerLevelController->currentExperience;
  s.flyingOrbs = gc->playerLevelController->flyingOrbs;
  s.active = skills(gc->skillsController->currentActiveSkills);
  s.passive = skills(gc->skillsController->currentPassiveSkills);
  game::LevelController* lc = game::LevelController::Instante();
  s.chapter = lc->currentChapter;
  s.level = lc->currentLevel;
  s.global = lc->currentGlobalLevel;
  s.loop = lc->levelLoop;
  for (int i = 0; i < game::MergeGrid::kSlotCount; ++i) {
    const game::Entity* e = game::MergeGrid::Instante()->EntityAt(i);
    s.board.push_back(e ? std::optional<StateSnapshot::Skill>({std::string(game::ToString(e->entityType)), e->entityLevel})
                        : std::nullopt);
  }
  s.tutorialStep = game::TutorialController::Instante()->GetCurrentStep();
  s.visible = app::VisibleUiNames(world);
  return s;
}

// Emits the text directly, in call order, with no tree in between. A field added to or moved in
// the state dump has to change here, in `Snapshot` and in `NlohmannWrite` alike, or `SameAsDump`
// drops to 0.
std::string ProjectWrite(const StateSnapshot& s) {
  engine::json::Writer w;
  auto army = [&](const char* key, const std::vector<StateSnapshot::Unit>& units) {
    w.Key(key).BeginArray();
    for (const auto& u : units)
      w.BeginObject()
          .Key("type")
          .String(u.type)
          .Key("level")
          .Int(u.level)
          .Key("health")
          .Int(u.health)
          .Key("currentHealth")
          .Int(u.currentHealth)
          .Key("isDeath")
          .Bool(u.isDeath)
          .EndObject();
    w.EndArray();
  };
  auto skills = [&](const char* key, const std::vector<StateSnapshot::Skill>& list) {
    w.Key(key).BeginArray();
    for (const auto& k : list) w.BeginObject().Key("type").String(k.type).Key("level").Int(k.level).EndObject();
    w.EndArray();
  };
  // This outermost object stays open across the statements below; the lambdas add their keys to
  // whichever object is open, and the last EndObject closes it.
  w.BeginObject()
      .Key("dump")
      .String("state")
      .Key("frame")
      .Int(s.frame)
      .Key("time")
      .Number(s.time)
      .Key("timeScale")
      .Number(s.timeScale)
      .Key("scene")
      .String(s.scene)
      .Key("gameState")
      .String(s.gameState)
      .Key("moneyCount")
      .Int(s.moneyCount)
      .Key("moneyCountVisible")
      .Int(s.moneyCountVisible)
      .Key("collectMoneyCount")
      .Int(s.collectMoneyCount);
  army("playerArmy", s.playerArmy);
  army("enemyArmy", s.enemyArmy);
  w.Key("player")
      .BeginObject()
      .Key("level")
      .Int(s.playerLevel)
      .Key("experience")
      .Int(s.experience)
      .Key("flyingOrbs")
      .Int(s.flyingOrbs)
      .EndObject();
  // With this object open, the two calls below land inside "skills" and not at the top level.
  w.Key("skills").BeginObject();
  skills("active", s.active);
  skills("passive", s.passive);
  w.EndObject();
  w.Key("level")
      .BeginObject()
      .Key("chapter")
      .Int(s.chapter)
      .Key("level")
      .Int(s.level)
      .Key("global")
      .Int(s.global)
      .Key("loop")
      .Int(s.loop)
      .EndObject();
  w.Key("board").BeginArray();
  for (const auto& b : s.board) {
    if (b) w.BeginObject().Key("type").String(b->type).Key("level").Int(b->level).EndObject();
    else w.Null();
  }
  w.EndArray().Key("tutorialStep").Int(s.tutorialStep).Key("visible").BeginArray();
  for (const std::string& n : s.visible) w.String(n);
  w.EndArray().EndObject();
  return w.Take();
}

void BM_WriteStateFullBoard(benchmark::State& state) {
  FullBoardLobby lobby;
  if (!lobby.ready) return state.SkipWithError("no lobby");
  const StateSnapshot snap = Snapshot(lobby.world());
  for (auto _ : state) benchmark::DoNotOptimize(ProjectWrite(snap));
  // Checked once, after the timing. The world is not stepped between the snapshot and this dump,
  // so the frame and time fields describe the same moment and a mismatch points to the writer or
  // the snapshot.
  state.counters["SameAsDump"] = ProjectWrite(snap) == app::DumpState(lobby.world()) ? 1 : 0;
}
BENCHMARK(BM_WriteStateFullBoard);

#if MF_HAVE_NLOHMANN_JSON
// nlohmann::json with members kept in the order written: the closest it comes to our text.
using Json = nlohmann::ordered_json;

// Builds a whole tree of values and then prints it, so its time covers both, unlike
// `ProjectWrite`. Members print in the order they are assigned here; plain nlohmann::json would
// sort them by key and put "board" ahead of "dump".
std::string NlohmannWrite(const StateSnapshot& s) {
  auto army = [](const std::vector<StateSnapshot::Unit>& units) {
    Json out = Json::array();
    // The library turns a braced list into an object when every element is a pair starting with a
    // string, which is what makes each unit an object and not an array of arrays.
    for (const auto& u : units)
      out.push_back({{"type", u.type},
                     {"level", u.level},
                     {"health", u.health},
                     {"currentHealth", u.currentHealth},
                     {"isDeath", u.isDeath}});
    return out;
  };
  auto skills = [](const std::vector<StateSnapshot::Skill>& list) {
    Json out = Json::array();
    for (const auto& k : list) out.push_back({{"type", k.type}, {"level", k.level}});
    return out;
  };
  Json j;
  j["dump"] = "state";
  j["frame"] = s.frame;
  j["time"] = s.time;
  // The library stores the float as a double and prints a whole value with a fraction, so a scale
  // of 1 comes out as 1.0. That spelling counts in the byte comparison.
  j["timeScale"] = s.timeScale;
  j["scene"] = s.scene;
  j["gameState"] = s.gameState;
  j["moneyCount"] = s.moneyCount;
  j["moneyCountVisible"] = s.moneyCountVisible;
  j["collectMoneyCount"] = s.collectMoneyCount;
  j["playerArmy"] = army(s.playerArmy);
  j["enemyArmy"] = army(s.enemyArmy);
  j["player"] = {{"level", s.playerLevel}, {"experience", s.experience}, {"flyingOrbs", s.flyingOrbs}};
  j["skills"] = {{"active", skills(s.active)}, {"passive", skills(s.passive)}};
  j["level"] = {{"chapter", s.chapter}, {"level", s.level}, {"global", s.global}, {"loop", s.loop}};
  Json board = Json::array();
  // A default-constructed Json is null, which keeps the place of an empty slot.
  for (const auto& b : s.board) board.push_back(b ? Json{{"type", b->type}, {"level", b->level}} : Json());
  j["board"] = std::move(board);
  j["tutorialStep"] = s.tutorialStep;
  j["visible"] = s.visible;
  // An indent of -1 gives one compact line, and false leaves UTF-8 text unescaped. With `replace`,
  // invalid UTF-8 becomes the replacement character; the default handler would throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void BM_NlohmannWriteStateFullBoard(benchmark::State& state) {
  FullBoardLobby lobby;
  if (!lobby.ready) return state.SkipWithError("no lobby");
  const StateSnapshot snap = Snapshot(lobby.world());
  for (auto _ : state) benchmark::DoNotOptimize(NlohmannWrite(snap));
  state.counters["SameAsDump"] = NlohmannWrite(snap) == app::DumpState(lobby.world()) ? 1 : 0;
}

void BM_NlohmannReadStateFullBoard(benchmark::State& state) {
  FullBoardLobby lobby;
  if (!lobby.ready) return state.SkipWithError("no lobby");
  const std::string line = app::DumpState(lobby.world());
  // No callback, and exceptions turned off: malformed text would yield a discarded value instead
  // of a throw.
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(line, nullptr, false));
}

BENCHMARK(BM_NlohmannWriteStateFullBoard);
BENCHMARK(BM_NlohmannReadStateFullBoard);
#endif

}  // namespace
