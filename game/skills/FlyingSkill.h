#pragma once
// The small copy of a taken card's icon that flies to the HUD's skill target, shrinking as
// it goes. It moves by fixed amounts per frame (the fixed step) so that it also flies while
// an offer has paused game time; at the end it returns to the object pool.
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class FlyingSkill : public engine::Component {
 public:
  static constexpr float kRise = 75;  // canvas units above the card where the flight starts

  float flySpeed = 2;  // progress per second of fixed step: 1 / (0.02 x flySpeed) frames
  engine::Image* img = nullptr;
  engine::RectTransform* tr = nullptr;
  float time = 1;                    // flight progress 0..1; 1 keeps a new icon still until it is started
  engine::Vec2 spawnPosition{0, 0};  // canvas units
  engine::RectTransform* finalAnchor = nullptr;

  void Awake() override;
  void Update() override;

  void Initialized(engine::RectTransform* firstAnchor, engine::RectTransform* secondAnchor, engine::SpriteId sprite);
  void OnAnimationEnd();
};

}  // namespace game
