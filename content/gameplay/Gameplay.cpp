// Placeholder until the gameplay content exists.
#include "content/gameplay/Gameplay.h"

namespace content {

void BuildGameplay(engine::World&) {}
void AppendGameState(engine::World&, std::string&) {}
std::string CurrentGameState(engine::World&) { return {}; }
bool BoardSlotScreenPoint(engine::World&, int, engine::Vec2&) { return false; }

}  // namespace content
