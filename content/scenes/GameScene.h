#pragma once
// The game scene: the balance broadcaster, the gameplay content, the save loader.
#include "engine/core/World.h"

namespace content {

void BuildGameScene(engine::World& world);

}  // namespace content
