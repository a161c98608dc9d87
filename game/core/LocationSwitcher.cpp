/*
 * Maps each child of this object to the LocationName with the same number as its child index;
 * before Awake, Get finds nothing and returns null.
 */
#include "game/core/LocationSwitcher.h"

#include "engine/scene/GameObject.h"

namespace game {

void LocationSwitcher::Awake() {
  engine::Transform& t = transform();
  for (int k = 0; k < t.childCount(); ++k) locations[static_cast<LocationName>(k)] = t.GetChild(k)->gameObject();
}

engine::GameObject* LocationSwitcher::Get(LocationName name) const {
  auto it = locations.find(name);
  return it == locations.end() ? nullptr : it->second;
}

}  // namespace game
