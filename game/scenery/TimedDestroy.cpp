/*
 * Adds a timer component to the object, whose own delayed call then destroys that object.
 */
#include "game/scenery/TimedDestroy.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace game {

TimedDestroy* TimedDestroy::Schedule(engine::GameObject* go, float seconds) {
  if (!go) return nullptr;
  auto* t = go->AddComponent<TimedDestroy>();
  // NaN fails this comparison, so it also becomes 0.
  t->seconds = seconds >= 0 ? seconds : 0;
  t->Invoke([t] { t->world().Destroy(t->gameObject()); }, t->seconds);
  return t;
}

}  // namespace game
