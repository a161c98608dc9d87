#pragma once
// One slot of the merge board: at most one unit, a collider for the touch ray and a renderer
// whose private material shows the slot's state.
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace game {

class Entity;

class MergeSlot : public engine::Component {
 public:
  engine::SpriteId _defaultSlot;  // texture of a slot at rest
  engine::SpriteId _dottedSlot;   // texture of a hovered slot
  Entity* entity = nullptr;
  engine::Transform* tr = nullptr;
  int slotIndex = 0;
  engine::Renderer* _meshRenderer = nullptr;

  void Awake() override;
  void SetSlotState(MergeSlotState state, engine::Color color);
  engine::Vec3 position() const;
};

}  // namespace game
