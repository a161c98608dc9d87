#include "app/headless/GameHost.h"

#include <string_view>
#include <utility>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"

namespace app {

// Runs queued work in Update. It is the first component of the world and survives scene
// changes, so its Update comes before every scene component's.
class FrameActions : public engine::Component {
 public:
  std::vector<std::function<void()>> queued;
  void Update() override {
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
  if (!engine::PlayerPrefs::Open(_config.dataDir)) {
    error = "cannot open the preference store in " + _config.dataDir;
    return false;
  }
  engine::Random::InitState(_config.seed);
  engine::Input::ClearTouches();
  engine::Application::quitRequested = false;
  content::SetDebugTools(_config.debugTools);
  engine::Application::isDebugBuild = _config.debugTools;

  _world = std::make_unique<engine::World>();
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
  _actions = nullptr;
  _world.reset();
  engine::Input::ClearTouches();
  engine::PlayerPrefs::Close();
}

bool GameHost::Restart(std::string& error) {
  Stop();
  return Start(error);
}

void GameHost::StepFrame(float realDelta) {
  if (_world) _world->Step(realDelta);
}

void GameHost::RunInNextFrame(std::function<void()> fn) {
  if (_actions) _actions->queued.push_back(std::move(fn));
}

}  // namespace app
