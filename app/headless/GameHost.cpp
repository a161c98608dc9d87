/*
 * Starts, steps and ends one run of the game on top of engine services that are shared by the
 * whole process. Start takes the data directory, its lock and the preference store before it makes
 * the world, and Stop gives them back in the opposite order, so saving still works while objects
 * are being destroyed. Work given to RunInNextFrame waits in a component inside the world and runs
 * when StepFrame steps it. With no world, stepping, queueing and stopping do nothing.
 */
#include "app/headless/GameHost.h"

#include <string_view>
#include <utility>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/SaveLoadManager.h"

namespace app {

// Runs queued work in Update. It is the first component of the world and survives scene
// changes, so its Update comes before every scene component's.
class FrameActions : public engine::Component {
 public:
  std::vector<std::function<void()>> queued;
  void Update() override {
    // The queue is moved to a local first: a function that queues more work adds it for the next
    // frame and cannot upset this loop.
    auto now = std::move(queued);
    queued.clear();
    for (auto& fn : now) fn();
  }
};

GameHost::GameHost(Config config) : _config(std::move(config)) {}

GameHost::~GameHost() { Stop(); }

bool GameHost::Start(std::string& error) {
  if (_world) return true;
  if (!engine::Files::SetPersistentDataPath(_config.dataDir)) {
    error = "cannot use the data directory " + _config.dataDir;
    return false;
  }
  std::string lockError;
  switch (engine::Files::LockDataDirectory(engine::Files::PersistentDataPath(), lockError)) {
    case engine::Files::LockResult::Locked:
      break;
    case engine::Files::LockResult::Busy:
      error = "the game is already running on " + _config.dataDir;
      return false;
    // Going on without a lock is allowed and only logged; a lock held by another process is not.
    case engine::Files::LockResult::Unavailable:
      engine::Log::Write("Files: the data directory is not locked: " + lockError);
      break;
  }
  if (!engine::PlayerPrefs::OpenOrFallBack(_config.dataDir)) {
    // Stop returns early when there is no world, so the lock has to be released here.
    engine::Files::UnlockDataDirectory();
    error = "cannot open the preference store in " + _config.dataDir;
    return false;
  }
  engine::Random::InitState(_config.seed);
  // Touches and the quit request are static and would otherwise carry over from the previous run
  // into a restarted one.
  engine::Input::ClearTouches();
  engine::Application::quitRequested = false;
  content::SetDebugTools(_config.debugTools);
  engine::Application::isDebugBuild = _config.debugTools;

  _world = std::make_unique<engine::World>();
  // Made before any scene exists, which is what puts its Update first.
  engine::GameObject* driver = _world->CreateGameObject("FrameActions");
  _world->DontDestroyOnLoad(driver);
  _actions = driver->AddComponent<FrameActions>();
  content::RegisterScenes(*_world);
  if (onWorldStarted) onWorldStarted(*_world);
  _world->LoadScene(content::kLoadingSceneName);
  return true;
}

void GameHost::Stop() {
  if (!_world) return;
  // The component dies with the world; clearing the pointer first makes work queued during the
  // teardown be dropped.
  _actions = nullptr;
  game::SaveLoadManager::FlushSaves();
  _world.reset();
  game::SaveLoadManager::FlushSaves();  // anything saved while the scene was taken down
  engine::Input::ClearTouches();
  engine::PlayerPrefs::Close();
  engine::Files::UnlockDataDirectory();
}

bool GameHost::Restart(std::string& error) {
  Stop();
  return Start(error);
}

void GameHost::StepFrame(float realDelta) {
  if (!_world) return;
  _world->Step(realDelta);
  if (_config.waitForSaves) game::SaveLoadManager::FlushSaves();
}

void GameHost::RunInNextFrame(std::function<void()> fn) {
  if (_actions) _actions->queued.push_back(std::move(fn));
}

}  // namespace app
