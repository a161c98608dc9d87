#pragma once
// Drifts an object a fixed step per frame along its own axes, scaling it by a curve over
// the trip, and puts it back on its start after MoveTime plus a random extra.
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/scenery/SceneryMath.h"

namespace engine {
class Transform;
}

namespace game {

class SimpleMover : public engine::Component {
 public:
  engine::Vec3 forward{0, 0, 1};  // direction in the object's own axes
  ScaleCurve curve;               // trip fraction -> scale factor
  float MoveTime = 10;            // seconds
  float speed = 0.07f;            // distance per frame
  float RandomFactorScale = 0;    // largest random extra, seconds; set in the scene

  void Start() override;
  void Update() override;

  float randomExtra() const { return rnd; }
  float elapsed() const { return curTime; }

 private:
  float rnd = 0;
  engine::Transform* tr = nullptr;
  engine::Vec3 startPos;
  float curTime = 0;
};

}  // namespace game
