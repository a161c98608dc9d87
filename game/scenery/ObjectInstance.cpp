#include "game/scenery/ObjectInstance.h"

#include "engine/scene/GameObject.h"
#include "game/scenery/TimedDestroy.h"

namespace game {

void ObjectInstance::Start() {
  if (Repeating) InvokeRepeating([this] { RepeatInstance(); }, StartTime, RepeatTime);
}

engine::GameObject* ObjectInstance::RepeatInstance() {
  if (!objectTemplate.build) return nullptr;
  engine::GameObject* copy = world().Instantiate(objectTemplate, copyParent);
  if (!copy) return nullptr;
  copy->transform().SetPosition(transform().position());
  // An all-zero quaternion is no rotation at all; the copy stands unrotated.
  copy->transform().SetRotation(engine::Quat::Identity());
  TimedDestroy::Schedule(copy, DestroyTimeDelay);
  return copy;
}

}  // namespace game
