#pragma once
// The rooms of the scenery by name: the children of its object, in LocationName order.
#include <map>

#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class GameObject;
}

namespace game {

class LocationSwitcher : public engine::Component {
 public:
  std::map<LocationName, engine::GameObject*> locations;

  void Awake() override;
  // The room's object, or null.
  engine::GameObject* Get(LocationName name) const;
};

}  // namespace game
