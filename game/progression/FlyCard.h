#pragma once
// The small card picture that flies from the info panel of a new card to the collection
// button: it stays a moment, then glides to its target and goes back to the pool.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class FlyCard : public engine::Component {
 public:
  float flySpeed = 1;  // flight progress per second of game time
  float stayTime = 0;  // progress spent standing before the glide
  engine::RectTransform* tr = nullptr;
  engine::Image* img = nullptr;
  float time = 0;           // flight progress
  engine::Vec2 startPos{};  // screen pixels
  engine::RectTransform* target = nullptr;

  void Initialize(engine::RectTransform* flightTarget);
  void Update() override;
};

}  // namespace game
