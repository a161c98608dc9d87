/*
 * Starts, steps and ends one game, entering the scope of its runtime or its world before it
 * touches the engine's static services. Start goes from data directory to lock to preference store
 * to world. Stop takes them down in the reverse order and flushes saves on both sides of the
 * world's end. Work given to RunInNextFrame waits in a component inside the world, so it lasts no
 * longer than that world does.
 */
#include "app/headless/GameHost.h"

#include <string_view>
#include <utility>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "game/data/SaveLoadManager.h"
#include "game/data/SaveWriter.h"

namespace app {

// Runs queued work in Update. It is the first component of the world and survives scene
// changes, so its Update comes before every scene component's.
class FrameActions : public engine::Component {
 public:
  std::vector<std::function<void()>> queued;
  void Update() override {
    // The list is moved out before it runs, so a function that queues another one adds to the next
    // frame's list and cannot disturb this loop.
    auto now = std::move(queued);
    // A moved-from vector has no guaranteed content, hence the explicit clear.
    queued.clear();
    for (auto& fn : now) fn();
  }
};

GameHost::GameHost(Config config)
    : _config(std::move(config)), _runtime(std::make_unique<engine::Services>()), _fallback(*_runtime) {
  engine::Services::Scope setup(*_runtime);
  if (_config.standInAds) RegisterStandInAdManager();
}

GameHost::~GameHost() {
  // Stop returns early when no world is running, so the writer's shutdown is a step of its own
  // here and also covers a host that was never started.
  Stop();
  engine::Services::Scope teardown(*_runtime);
  game::SaveWriter::Shutdown();  // the writer's thread ends here, with its game
}

bool GameHost::Start(std::string& error) {
  if (_world) return true;
  {
    engine::Services::Scope setup(*_runtime);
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
      case engine::Files::LockResult::Unavailable:
        // Only Busy refuses to start. Where locking itself does not work, the game logs the reason
        // and runs without the lock.
        engine::Log::Write("Files: the data directory is not locked: " + lockError);
        break;
    }
    if (!engine::PlayerPrefs::OpenOrFallBack(_config.dataDir)) {
      // No world exists yet and Stop does nothing without one, so the lock has to be released
      // here.
      engine::Files::UnlockDataDirectory();
      error = "cannot open the preference store in " + _config.dataDir;
      return false;
    }
  }

  _world = std::make_unique<engine::World>(*_runtime);
  engine::World::Scope current(*_world);
  engine::Random::InitState(_config.seed);
  engine::Input::ClearTouches();
  engine::Application::quitRequested = false;
  content::SetDebugTools(_config.debugTools);
  engine::Application::isDebugBuild = _config.debugTools;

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
  // The component dies with the world. With the pointer cleared first, work queued during teardown
  // is dropped by RunInNextFrame.
  _actions = nullptr;
  {
    engine::World::Scope current(*_world);
    game::SaveLoadManager::FlushSaves();
  }
  _world.reset();
  engine::Services::Scope teardown(*_runtime);
  game::SaveLoadManager::FlushSaves();  // anything saved while the scene was taken down
  engine::PlayerPrefs::Close();
  engine::Files::UnlockDataDirectory();
}

bool GameHost::Restart(std::string& error) {
  Stop();
  return Start(error);
}

void GameHost::StepFrame(float realDelta) {
  if (!_world) return;
  engine::World::Scope current(*_world);
  _world->Step(realDelta);
  // The save writer's outcomes: a build with no threads writes here, where the threaded
  // writer would have it done when the host waits for it.
  if (_config.waitForSaves || !game::SaveWriter::kThreaded) game::SaveLoadManager::FlushSaves();
  StandInAdManager::BetweenFrames(*_world, realDelta);
  for (AfterFrame& hook : _afterFrame) hook(*_world, realDelta);
}

void GameHost::RunInNextFrame(std::function<void()> fn) {
  if (_actions) _actions->queued.push_back(std::move(fn));
}

void GameHost::AddAfterFrame(AfterFrame hook) { _afterFrame.push_back(std::move(hook)); }

}  // namespace app
