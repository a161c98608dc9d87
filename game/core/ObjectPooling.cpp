/*
 * Awake fills each entry with inactive copies under this object, and GetObject reuses the first
 * free one or has MakeCopy add another. Names are matched in list order, and allObjects keeps the
 * copies for later searches.
 */
#include "game/core/ObjectPooling.h"

#include "engine/platform/Log.h"

namespace game {

void ObjectPooling::Awake() {
  Singleton::Awake();
  objectParent = gameObject();
  for (auto& entry : _objectToPool)
    for (int i = 0; i < entry.count; ++i) {
      engine::GameObject* copy = MakeCopy(entry);
      if (copy) copy->SetActive(false);
    }
}

engine::GameObject* ObjectPooling::MakeCopy(ObjectToPool& entry) {
  engine::GameObject* copy = world().Instantiate(entry.templ, objectParent);
  if (copy) entry.allObjects.push_back(copy);
  return copy;
}

engine::GameObject* ObjectPooling::GetObject(std::string_view name, bool active) {
  for (auto& entry : _objectToPool) {
    if (entry.name != name) continue;
    for (engine::GameObject* copy : entry.allObjects) {
      // A copy under a switched-off parent also counts as free, since the hierarchy state is
      // tested. Destroyed copies stay in the list and are passed over.
      if (copy->isDestroyed() || copy->activeInHierarchy()) continue;
      copy->SetActive(active);
      return copy;
    }
    engine::GameObject* copy = MakeCopy(entry);
    if (copy) copy->SetActive(active);
    return copy;
  }
  engine::Log::Write("No object: " + std::string(name));
  return nullptr;
}

const ObjectToPool* ObjectPooling::FindEntry(std::string_view name) const {
  for (auto& entry : _objectToPool)
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace game
