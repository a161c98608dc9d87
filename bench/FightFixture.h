#pragma once
// A 15-against-15 fight of the real game scene, drawn offscreen: 15 player units against 15
// enemies with `levels` unit levels per kind and side from level 6 up (5 gives the 20
// different unit looks of the worst case, 2 the handful a real army has).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ads/StandInAdManager.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "app/scene/Offscreen.h"
#include "content/gameplay/Gameplay.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "engine/core/Time.h"
#include "game/core/GameController.h"
#include "game/merge/MergeGrid.h"
#include "game/skills/SkillsController.h"

namespace bench {

class FightFixture {
 public:
  // `levels` unit levels per kind and side (from level 6 up): 5 gives the 20 different unit
  // looks of the worst case, 2 the handful a real army has.
  FightFixture(int w, int h, int levels) : _shots(w, h) {
    std::error_code ec;
    // One folder per process: two benchmark runs at once must not share (and lock) one.
    _dir = std::filesystem::temp_directory_path() /
           ("mf-frame-bench-" + std::to_string(w) + "-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::remove_all(_dir, ec);
    std::filesystem::create_directories(_dir, ec);
    // The first level's enemy army, as the game stores it: 15 units of mixed kinds and
    // levels over the whole formation.
    std::string army;
    for (int i = 0; i < 15; ++i) {
      if (!army.empty()) army += ':';
      army += std::string(i % 3 == 2 ? "Archer" : "Fighter") + "LVL" + std::to_string(6 + i % levels) + "_" + std::to_string(i);
    }
    engine::PlayerPrefs::Open(_dir.string());
    engine::PlayerPrefs::SetString("0_0_0", army);
    engine::PlayerPrefs::Close();

    _host = std::make_unique<app::GameHost>(app::GameHost::Config{_dir.string(), 1, false, true, /*standInAds=*/true});
    engine::Screen::SetSize(w, h);  // the game's screen
    std::string error;
    if (!_host->Start(error)) return;
    app::ScenarioRunner runner(*_host, [](const std::string&) {});
    runner.Load("until scene=GameScene 30\nuntil state=Lobby 30\nframes 10\n", error);
    if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) return;
    // Fill the board: 15 units of both kinds and many levels.
    game::MergeGrid* grid = game::MergeGrid::Instante();
    if (!grid) return;
    for (int slot = 0; slot < game::MergeGrid::kSlotCount; ++slot)
      if (!grid->EntityAt(slot))
        grid->AddEntity(slot % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 6 + slot % levels, false, slot, false);
    runner.Load("frames 30\n", error);
    if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) return;
    // The window paints the units' art ahead while the player is in the lobby.
    Render();
    _shots.renderer().Prewarm(1e9);
    runner.Load("press StartFightButton\nframes 30\n", error);
    if (runner.RunToEnd() != app::ScenarioRunner::Status::Finished) return;
    // Half a second in, both armies are on the move.
    for (int i = 0; i < 30; ++i) Step();
    ready = InFight();
  }
  ~FightFixture() {
    _host.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }

  bool InFight() {
    game::GameController* gc = game::GameController::Instante();
    return gc && gc->gameState == game::GameState::Fight && gc->playerArmy.size() == 15 && gc->enemyArmy.size() == 15;
  }
  // One frame stepped and drawn. A level-up pauses the fight for a skill offer: unless
  // `answerOffers` is false, its first card is taken and the rest turned down as soon as
  // they can be, so the frames measured are fight frames.
  void Step(bool answerOffers = true) {
    if (answerOffers && OfferShown())
      for (const char* name : {"SkillCard0", "SkillNoThanksButton"})
        if (auto* c = engine::UI::FindControl(_host->world(), name); c && engine::UI::IsInteractable(c)) engine::UI::Press(c);
    _host->StepFrame(app::GameHost::kFrameSeconds);
    Render();
  }
  bool Fighting() {
    game::GameController* gc = game::GameController::Instante();
    return gc && gc->gameState == game::GameState::Fight;
  }
  bool OfferShown() {
    engine::GameObject* offer = _host->world().Find("SkillOfferPanel");
    return offer && offer->activeInHierarchy();
  }
  // Opens a level-up's skill offer over the fight, as a level gained does, and steps until
  // its cards have come in and can be taken; false when it does not show.
  bool ShowSkillOffer() {
    game::GameController* gc = game::GameController::Instante();
    if (!gc || !gc->skillsController) return false;
    gc->skillsController->ReceiveNewLevel();
    for (int i = 0; i < 180; ++i) {
      auto* card = engine::UI::FindControl(_host->world(), "SkillCard0");
      if (OfferShown() && card && engine::UI::IsInteractable(card) && engine::Time::timeScale() == 0) {
        for (int j = 0; j < 60; ++j) Step(false);  // the cards' entrance is over
        return OfferShown();
      }
      Step(false);
    }
    return false;
  }
  app::Canvas* Render() { return _shots.Render(_host->world()); }
  engine::World& world() { return _host->world(); }
  int units() { return _shots.renderer().stats().units; }

  bool ready = false;

 private:
  std::filesystem::path _dir;
  std::unique_ptr<app::GameHost> _host;
  app::OffscreenRenderer _shots;
};

}  // namespace bench
