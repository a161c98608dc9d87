/*
 * Runs the game scene without a real clock: simulated time moves only when a helper steps the
 * world, one sixtieth of a second at a time. SetUp prepares an empty data directory, open prefs
 * and a seeded random generator; a test may then write prefs before it calls Boot, which builds
 * the world the other helpers need. Waiting, touch and drag helpers all end in World::Step, while
 * the short accessors look the controllers up anew on each call.
 */
#pragma once
// The whole game scene in a world stepped by hand: balance holder, broadcaster, gameplay and
// save loader, over a fresh data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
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
#include "game/units/Entity.h"
#include <unistd.h>

namespace fight_test {

class GameScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    // The process id keeps parallel test runs apart, the counter keeps tests of one process apart.
    _dir = std::filesystem::temp_directory_path() /
           ("mf_fight_" + std::to_string(::getpid()) + "_" + std::to_string(_counter++));
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
    engine::Files::SetPersistentDataPath(_dir.string());
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.string()));
    engine::Random::InitState(Seed());
  }

  void TearDown() override {
    // The world goes first, so its objects are destroyed while the prefs are still open and the
    // directory exists.
    world.reset();
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(_dir);
  }

  // Read in SetUp rather than in a constructor, so a derived fixture's override takes effect.
  virtual uint64_t Seed() const { return 7; }

  // Builds the scene (as the loading screen would leave it) and runs its first frame.
  void Boot() {
    world = std::make_unique<engine::World>();
    world->CreateGameObject("DebugBalanceLoaded")->AddComponent<game::DebugBalanceLoaded>();
    world->Step(kFrame);  // the holder starts: it builds the table and survives the scene change
    world->RegisterScene("GameScene", content::BuildGameScene);
    world->LoadScene("GameScene");
    Frames(2);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  // Rounds to the nearest whole frame: 0.18 s is 10.8 frames, so 11 steps.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Steps until `cond` holds; false after `maxSeconds` of simulated time.
  bool Until(const std::function<bool()>& cond, float maxSeconds = 120) {
    // The condition is checked before each step, so one that already holds costs no time. Ten
    // seconds allow 600 steps and up to 601 checks; a condition that presses buttons does so on
    // each of them.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (cond()) return true;
      world->Step(kFrame);
    }
    return cond();
  }
  bool UntilState(game::GameState s, float maxSeconds = 120) {
    return Until([&] { return gc()->gameState == s; }, maxSeconds);
  }

  bool Press(const std::string& name) {
    engine::Component* c = engine::UI::FindControl(*world, name);
    return c && engine::UI::Press(c);
  }
  // An inactive object counts as not visible; FindIncludingInactive is the lookup for those.
  bool Visible(const std::string& name) {
    engine::GameObject* go = world->Find(name);
    return go != nullptr;
  }

  // Drags the unit on board slot a onto slot b with touches, as a finger would.
  void Drag(int a, int b) {
    engine::Vec2 pa, pb;
    // A failed assertion leaves only Drag, not the calling test.
    ASSERT_TRUE(content::BoardSlotScreenPoint(*world, a, pa));
    ASSERT_TRUE(content::BoardSlotScreenPoint(*world, b, pb));
    Touch(engine::TouchPhase::Began, pa);
    const int steps = 12;
    // Twelve equal moves, a frame each: the third is a quarter of the way. With press, hold and
    // release the drag takes 15 frames.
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

  game::GameController* gc() { return game::GameController::Instante(); }
  game::LevelController* lc() { return game::LevelController::Instante(); }
  game::MergeGrid* grid() { return game::MergeGrid::Instante(); }
  game::UIController* ui() { return game::UIController::Instante(); }
  // Goes through gc(), so it needs a booted scene.
  game::PlayerLevelController* plc() { return gc()->playerLevelController; }

  std::unique_ptr<engine::World> world;
  // Constructed before SetUp runs, so messages logged during Boot are captured too.
  engine::LogCapture log;

 private:
  std::filesystem::path _dir;
  inline static int _counter = 0;
};

}  // namespace fight_test
