/*
 * Turns a scripted setup into a running fight, one step per Tick, so the browser keeps its frames
 * while the setup goes on. Prepare stores the enemy army and loads the first script; Tick then
 * moves through the phases, loading the next script whenever the runner finishes one. Prepare has
 * to succeed before the first Tick, which uses the runner it creates.
 */
#include "app/web/WebBench.h"

#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/serialization/json/Writer.h"
#include "engine/ui/UI.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"

namespace app::web {

namespace {
constexpr int kLevels = 5;  // unit levels per kind and side: the 20 looks of the worst case
}

bool WebBench::Prepare(std::string& error) {
  if (_name != "fight") {
    error = "no bench '" + _name + "' (there is fight)";
    return false;
  }
  std::string army;
  // Kind repeats every 3 units and level every 5, so 15 units cover each pairing: unit 7 is
  // written as FighterLVL8_7, unit 14 as ArcherLVL10_14.
  for (int i = 0; i < 15; ++i) {
    if (!army.empty()) army += ':';
    army += std::string(i % 3 == 2 ? "Archer" : "Fighter") + "LVL" + std::to_string(6 + i % kLevels) + "_" + std::to_string(i);
  }
  engine::PlayerPrefs::Open(_host.config().dataDir);
  engine::PlayerPrefs::SetString("0_0_0", army);
  engine::PlayerPrefs::Close();
  _runner = std::make_unique<ScenarioRunner>(_host, [](const std::string&) {});
  return _runner->Load("until scene=GameScene 30\nuntil state=Lobby 30\nframes 10\n", error);
}

// Failed is final: Tick does nothing from then on, so the first reason is the one Report keeps
// giving.
void WebBench::Fail(const std::string& why) {
  _phase = Phase::Failed;
  _error = why;
}

void WebBench::Tick(float realDelta) {
  std::string error;
  switch (_phase) {
    case Phase::Loading:
    case Phase::Filling:
    case Phase::Starting: {
      ScenarioRunner::Status s = _runner->Tick();
      if (s == ScenarioRunner::Status::Failed) return Fail(_runner->lastError());
      if (s == ScenarioRunner::Status::Running) return;
      if (_phase == Phase::Loading) {
        game::MergeGrid* grid = game::MergeGrid::Instante();
        if (!grid) return Fail("no merge board");
        for (int slot = 0; slot < game::MergeGrid::kSlotCount; ++slot)
          if (!grid->EntityAt(slot))
            grid->AddEntity(slot % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 6 + slot % kLevels, false, slot,
                            false);
        // The phase moves on before Load, because Fail sets Failed and a later assignment would
        // overwrite it.
        _phase = Phase::Filling;
        if (!_runner->Load("frames 90\n", error)) Fail(error);
      } else if (_phase == Phase::Filling) {
        _phase = Phase::Starting;
        if (!_runner->Load("press StartFightButton\nframes 60\n", error)) Fail(error);
      } else {
        _phase = Phase::Fight;
      }
      return;
    }
    case Phase::Fight: {
      // A level-up pauses the fight for a skill offer: taken at once, so the frames are fight frames.
      if (engine::GameObject* offer = _host.world().Find("SkillOfferPanel"); offer && offer->activeInHierarchy())
        for (const char* name : {"SkillCard0", "SkillNoThanksButton"})
          if (auto* c = engine::UI::FindControl(_host.world(), name); c && engine::UI::IsInteractable(c)) engine::UI::Press(c);
      // The scripts are over, so the host is stepped directly and by the page's real time, which
      // the setup phases ignore.
      _host.StepFrame(realDelta);
      ++_fightFrames;
      return;
    }
    case Phase::Failed:
      return;
  }
}

// All three setup phases read as "setup". "phase" tells how far the bench has come, while
// "fighting" is the game's own state, so the two can differ. Without a game controller the army
// counts are 0.
std::string WebBench::Report() const {
  game::GameController* gc = game::GameController::Instante();
  const char* phase = _phase == Phase::Fight ? "fight" : _phase == Phase::Failed ? "failed" : "setup";
  engine::json::Writer w;
  w.BeginObject().Key("phase").String(phase).Key("frames").Int(_fightFrames);
  w.Key("player").Int(gc ? static_cast<int64_t>(gc->playerArmy.size()) : 0);
  w.Key("enemy").Int(gc ? static_cast<int64_t>(gc->enemyArmy.size()) : 0);
  w.Key("fighting").Bool(gc && gc->gameState == game::GameState::Fight);
  if (!_error.empty()) w.Key("error").String(_error);
  w.EndObject();
  return w.Take();
}

}  // namespace app::web
