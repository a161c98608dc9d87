#pragma once
// A floating health bar that follows one unit on screen and shows its remaining health,
// once the unit has been hurt.
#include "engine/scene/Component.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class Entity;

class EntityHealthIndicator : public engine::Component {
 public:
  static constexpr float kHeightAboveUnit = 5.0f;  // world units

  engine::Image* img = nullptr;             // fill image: amount = health fraction
  engine::RectTransform* tr = nullptr;      // the bar's own screen-space position
  engine::GameObject* indicator = nullptr;  // visible part, shown while hurt
  engine::Camera* cam = nullptr;

  void Awake() override;
  void Update() override;

  void SetTarget(Entity* ent);
  void SetColor(engine::Color color);
  Entity* target() const { return _entity; }

 private:
  void PlaceOverUnit();
  Entity* _entity = nullptr;
};

}  // namespace game
