#pragma once
// What coins and experience orbs share: a HUD picture that, once started, flies in the
// screen plane toward a HUD target by a fixed distance per physics step and lands within
// 25 pixels of it. While game time is stopped (a skill offer, the settings) there are no
// physics steps: the flight goes on in real time at the same pace for the looks, but it
// lands (credits its experience or coins) only on a physics step, so nothing is paid while
// the game is stopped; one that reaches its target meanwhile waits there.
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class FlyingReward : public engine::Component {
 public:
  static constexpr float kLandingDistance = 25;  // screen pixels

  float speed = 40;        // screen pixels per physics step (design value)
  float currentSpeed = 0;  // this flight's speed
  engine::RectTransform* target = nullptr;
  bool canMove = false;

  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void StartMove() { canMove = true; }

 protected:
  // Moves `steps` physics steps' worth toward the target; lands there when `mayLand`.
  void Fly(float steps, bool mayLand);
  // The HUD rectangle this kind flies to.
  virtual engine::RectTransform* FindTarget() const = 0;
  // Called once when it lands, after the object has been switched off.
  virtual void Land() = 0;
  engine::RectTransform* _rect = nullptr;  // its own rectangle, known after the first start
};

}  // namespace game
