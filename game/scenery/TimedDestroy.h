#pragma once
// Destroys its object a number of seconds of game time after it is scheduled (the copies
// the scenery spawns: effects, shells). Lives on the copy itself, so the copy goes away even
// when whatever spawned it is gone first.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class TimedDestroy : public engine::Component {
 public:
  // Adds the timer to `go`; a negative or NaN delay counts as 0.
  static TimedDestroy* Schedule(engine::GameObject* go, float seconds);

  float seconds = 0;  // as scheduled
};

}  // namespace game
