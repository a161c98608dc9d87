#pragma once
// The game's two scenes: the loading screen (first) and the game scene it switches to.
#include <string_view>

#include "engine/core/World.h"

namespace content {

inline constexpr std::string_view kLoadingSceneName = "LoadingScene";
inline constexpr std::string_view kGameSceneName = "GameScene";

// Registers both scenes with the world (the front end then loads kLoadingSceneName).
void RegisterScenes(engine::World& world);

// Whether the scenes show the testing controls (debug money field, add-unit buttons, the
// balance connection indicator). Off unless the front end turns it on (--debug).
void SetDebugTools(bool enabled);
bool DebugTools();

}  // namespace content
