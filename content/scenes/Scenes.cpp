/*
 * Registers both scene builders by name and holds the testing-controls switch, which must be set
 * on the game's own thread before BuildGameScene reads it.
 */
#include "content/scenes/Scenes.h"

#include <string>

#include "content/scenes/GameScene.h"
#include "content/scenes/LoadingScene.h"

namespace content {

namespace {
thread_local bool g_debugTools = false;  // per game thread
}

void SetDebugTools(bool enabled) { g_debugTools = enabled; }
bool DebugTools() { return g_debugTools; }

void RegisterScenes(engine::World& world) {
  world.RegisterScene(std::string(kLoadingSceneName), BuildLoadingScene);
  world.RegisterScene(std::string(kGameSceneName), BuildGameScene);
}

}  // namespace content
