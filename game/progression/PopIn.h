#pragma once
// The appearance of a pooled HUD picture: each time it is switched on it scales up from
// zero over `duration` seconds and then calls the object's "StartMove" operation.
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace game {

class PopIn : public engine::Component {
 public:
  float duration = 0.2f;  // seconds of game time (of real time while game time is stopped)

  void OnEnable() override;

 private:
  engine::Routine Appear();
};

}  // namespace game
