#pragma once
// The object pool: ready-made copies of everything shown and hidden again and again, handed
// out by entry name. A copy is free while it is inactive in the hierarchy and goes back by
// being switched off.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "game/core/Singleton.h"

namespace game {

struct ObjectToPool {
  std::string name;
  engine::Prefab templ;                         // the template copied for this entry
  int count = 0;                                // copies made when the pool is created
  std::vector<engine::GameObject*> allObjects;  // in creation order
};

class ObjectPooling : public Singleton<ObjectPooling> {
 public:
  std::vector<ObjectToPool> _objectToPool;  // set in the scene; first name match wins
  engine::GameObject* objectParent = nullptr;

  void Awake() override;

  // A free copy of the entry `name`, switched on or left off as `active` says; grows the
  // entry by one copy when all are in use. Unknown names log "No object: <name>".
  engine::GameObject* GetObject(std::string_view name, bool active);

  // The entry called `name`, or null (for tests and benchmarks).
  const ObjectToPool* FindEntry(std::string_view name) const;

 private:
  engine::GameObject* MakeCopy(ObjectToPool& entry);
};

}  // namespace game
