#pragma once
// The real game scene, built from content/ as the loading screen leaves it, in a world
// stepped by hand over a fresh data directory; with the player's inputs (presses, touches,
// drags) and a few ways into the services.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "content/gameplay/Gameplay.h"
#include "content/scenes/GameScene.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/data/DebugBalanceLoaded.h"
#include "game/merge/MergeGrid.h"
#include "game/progression/PlayerLevelController.h"
#include "game/progression/ResultPanel.h"
#include "game/progression/UIController.h"
#include "game/skills/SkillsController.h"
#include "game/units/Entity.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/TempDir.h"
#include "content/balance/Balance.h"

namespace mftest {

// The real game scene as the loading screen leaves it: the balance holder has started (it
// builds the table and survives the scene change), the game scene is loaded, and its first
// frames have run. The world is made on the game's runtime, where the data directory and the
// preference store are set up first, and its random generator is seeded with `seed`.
inline std::unique_ptr<engine::World> BootGameScene(engine::Services& runtime, uint64_t seed) {
  constexpr float kFrame = 1.0f / 60.0f;
  auto world = std::make_unique<engine::World>(runtime);
  engine::Random::InitState(seed);
  content::AddBalanceHolder(*world);
  world->Step(kFrame);
  world->RegisterScene("GameScene", content::BuildGameScene);
  world->LoadScene("GameScene");
  for (int i = 0; i < 2; ++i) world->Step(kFrame);
  return world;
}

class GameScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // The game's runtime: the data directory and the store belong to it, as a host's do.
  mftest::GameRuntime game;

  void SetUp() override {
    engine::Files::SetPersistentDataPath(_dir.Path());
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.Path()));
  }

  void TearDown() override {
    world.reset();
    engine::PlayerPrefs::Close();
  }

  virtual uint64_t Seed() const { return 7; }

  // Builds the scene (as the loading screen would leave it) and runs its first frame.
  void Boot() { world = BootGameScene(game.runtime, Seed()); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Steps until `cond` holds; false after `maxSeconds` of simulated time.
  bool Until(const std::function<bool()>& cond, float maxSeconds = 120) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (cond()) return true;
      world->Step(kFrame);
    }
    return cond();
  }
  bool UntilState(game::GameState s, float maxSeconds = 120) {
    return Until([&] { return gc()->gameState == s; }, maxSeconds);
  }

  // Taps the control at its on-screen centre, as a finger would: false when something
  // covers it there.
  bool Press(const std::string& name) {
    engine::Component* c = engine::UI::FindControl(*world, name);
    for (const engine::UIControlOnScreen& on : engine::UI::CollectControls(*world))
      if (c && on.control == c) return engine::UI::HitTest(*world, on.screenRect.center()) == c && engine::UI::Press(c);
    return false;
  }
  bool Visible(const std::string& name) {
    engine::GameObject* go = world->Find(name);
    return go != nullptr;
  }

  // Drags the unit on board slot a onto slot b with touches, as a finger would.
  void Drag(int a, int b) {
    engine::Vec2 pa, pb;
    ASSERT_TRUE(content::BoardSlotScreenPoint(*world, a, pa));
    ASSERT_TRUE(content::BoardSlotScreenPoint(*world, b, pb));
    Touch(engine::TouchPhase::Began, pa);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) Touch(engine::TouchPhase::Moved, pa + (pb - pa) * (static_cast<float>(i) / steps));
    Touch(engine::TouchPhase::Stationary, pb);
    Touch(engine::TouchPhase::Ended, pb);
    engine::Input::ClearTouches();
  }
  void Touch(engine::TouchPhase phase, engine::Vec2 p) {
    engine::Touch t;
    t.position = p;
    t.phase = phase;
    engine::Input::SetTouches({t});
    world->Step(kFrame);
  }

  std::string Dump() {
    std::string json = "{\"dump\":\"state\"";
    content::AppendGameState(*world, json);
    return json + "}";
  }

  // Makes the player own `type` at `level`, as a taken card would.
  void OwnPassive(game::SkillType type, int level) {
    game::SkillsController* skills = gc()->skillsController;
    for (auto& s : skills->passiveSkills)
      if (s->skillType() == type) {
        s->setCurrentLevel(level);
        if (!skills->GetPassiveSkill(type)) skills->currentPassiveSkills.push_back(s.get());
      }
  }

  game::GameController* gc() { return game::GameController::Instante(); }
  game::LevelController* lc() { return game::LevelController::Instante(); }
  game::MergeGrid* grid() { return game::MergeGrid::Instante(); }
  game::UIController* ui() { return game::UIController::Instante(); }
  game::PlayerLevelController* plc() { return gc()->playerLevelController; }

  std::unique_ptr<engine::World> world;
  engine::LogCapture log;

 private:
  mftest::TempDir _dir;
};

}  // namespace mftest
