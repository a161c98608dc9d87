#pragma once
// The picture of a declined bonus unit: it flies from the offer panel to the unit's lobby
// button, shrinking on the way, and goes back to the pool when it arrives.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class FlyBonusEntity : public engine::Component {
 public:
  float flySpeed = 1;             // flight progress per second of game time
  float sizeSpeedMultiplier = 1;  // shrinking runs this many times faster than the flight
  engine::RectTransform* tr = nullptr;
  engine::Image* img = nullptr;
  float time = 0;           // flight progress
  engine::Vec2 startPos{};  // screen pixels
  engine::RectTransform* target = nullptr;

  void Initialize(engine::RectTransform* flightTarget);
  void Update() override;
};

}  // namespace game
